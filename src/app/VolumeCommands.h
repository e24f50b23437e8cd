#pragma once

#include "core/CollectionTree.h"

#include <QObject>

#include <vector>

namespace velmora {

class Browser;
class Collection;
class MainWindow;

// The commands that maintain the collection's volumes from the main window: the volume list
// with Remove and Merge, Delete of the selected volume, Sort, Rename, and the hidden Cheat,
// Selection and Copy. Each change ends with the browser's refresh after change.
class VolumeCommands : public QObject {
    Q_OBJECT
public:
    VolumeCommands(MainWindow& window, Collection& collection, Browser& browser);

    // Edit > Delete: the volume list; its Remove deletes, its Merge merges the chosen volumes.
    void ShowVolumeList();
    // Pop-up Delete: the current volume, after a question.
    void DeleteCurrentVolume();
    void DeleteChosenVolumes(std::vector<Position> volumes);
    // Merges into one new last volume, named "Volume", then renames it.
    void MergeChosenVolumes(std::vector<Position> volumes);
    // Sorts every level of the collection, after a question.
    void Sort();
    // Asks for a new label of the current volume, or of the given one.
    void RenameCurrentVolume();
    void RenameVolume(Position volume);

    // From Cheat on until the program ends, file list captions can be edited in place.
    void EnableCheatMode();
    bool CheatMode() const { return cheatMode_; }
    // Selection: every row of the file list when it has the focus. Copy: the focused row's
    // caption, or the view tree's selected node, to the clipboard.
    void SelectAllRows();
    void CopyCaption();

private:
    Position CurrentVolume() const;
    void EditCaption(Position position, const QString& caption);

    MainWindow& window_;
    Collection& collection_;
    Browser& browser_;
    bool cheatMode_ = false;
};

}  // namespace velmora
