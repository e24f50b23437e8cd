#pragma once

#include "play/Playback.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velmora {

class Browser;
class Collection;
class MainWindow;

// Play (F5), Enqueue (F6) and Save as playlist of the current selection, from the pop-up menu,
// their keys, and a double click or Enter on a file of the list.
class PlaybackCommands : public QObject {
    Q_OBJECT
public:
    PlaybackCommands(MainWindow& window, Collection& collection, Browser& browser);
    ~PlaybackCommands() override;

    void Play();
    void Enqueue();
    void SavePlaylist();

    // Tests replace what starts players, and the save dialog (it gets the proposed path and
    // returns the chosen one, empty for Cancel).
    void SetLauncher(std::unique_ptr<Launcher> launcher);
    using SaveDialog = std::function<QString(const QString& proposedPath)>;
    void SetSaveDialog(SaveDialog dialog);

private:
    void PlayWith(PlayVerb verb);
    QString AskPlaylistPath(const QString& proposedPath);

    MainWindow& window_;
    Collection& collection_;
    Browser& browser_;
    std::unique_ptr<Launcher> launcher_;
    SaveDialog saveDialog_;
};

}  // namespace velmora
