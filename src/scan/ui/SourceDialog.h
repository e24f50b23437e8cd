#pragma once

#include "platform/BackgroundJob.h"
#include "platform/Volumes.h"
#include "scan/SourceVolume.h"
#include "widgets/FolderTreeModel.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace velmora {

class FolderTree;

// The source a user picked for a scan.
struct SourceChoice {
    SourceVolume source;  // the folder, its drive and its volume
    QString defaultName;  // the label followed, for a folder, by its catalogue path
    QString customName;   // the name typed, backslashes turned into blanks; empty: the label
};

// Picks the folder or drive to catalogue and the name of its volume. The name follows the
// selection (the drive's label, or the folder's own name) until the user types one. The selected
// source is read off the window thread; OK takes it once it has been read.
class SourceDialog : public QDialog {
    Q_OBJECT
public:
    SourceDialog(const VolumeTable& volumes, const QString& caption, const QString& startFolder,
                 FolderPlaces places = SystemFolderPlaces(), QWidget* parent = nullptr);

    FolderTree& Tree() const { return *tree_; }
    QLineEdit& NameEdit() const { return *name_; }
    // True while the folder to start on is looked up or the selected source is read.
    bool IsReading() const;
    // Valid once the dialog was accepted.
    const std::optional<SourceChoice>& Choice() const { return choice_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SelectionChanged();
    // Takes the selected source once nothing is read any more, after OK.
    void AcceptWhenRead();

    const VolumeTable& volumes_;
    FolderTree* tree_;
    QLineEdit* name_;
    BackgroundJob reader_;                // reads the selected source
    std::optional<SourceVolume> source_;  // the selected source, once read
    bool acceptWhenRead_ = false;
    std::optional<SourceChoice> choice_;
};
using TForm21 = SourceDialog;

// Shows the dialog on LastAddDir; on OK, LastAddDir becomes the chosen folder. None when cancelled.
std::optional<SourceChoice> SelectSource(const VolumeTable& volumes, const QString& caption, QString& lastAddDir,
                                         QWidget* parent);

}  // namespace velmora
