#pragma once

#include "platform/BackgroundJob.h"
#include "platform/Volumes.h"
#include "platform/files/FileLocation.h"
#include "platform/files/FolderListing.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace velmora {

// A folder held open with what it lists.
struct OpenedFolder {
    std::shared_ptr<const FolderHandle> handle;
    FolderListing listing;
};

// A drive box (labels upper-case), the path of the folder in use (which the user may type), the
// folders of the listed folder (".." first, a double-click enters one) and the files of the folder
// in use that the mask accepts, hidden and read-only ones included, in name order.
//
// The folder in use is the one highlighted in the folder list (a single click), or the listed
// folder itself while none is highlighted: the files shown and what the tool acts on are always
// that folder's. A drive whose volume cannot be read empties both lists. Paths are the file
// system's bytes, so folders and files whose names are not UTF-8 can be entered and picked.
//
// Drives are probed and folders listed off the window thread; the lists change once a listing is
// back, and a newer request abandons the one under way, so a drive that never answers holds up
// nothing. The volume table must outlive the program's listings (the system's does).
class DriveFolderPicker : public QWidget {
    Q_OBJECT
public:
    // Starts in lastFolder when that is a folder, else in the home folder; lastFolder follows the
    // folder in use from then on (the setting that lets a tool start where the user last worked).
    DriveFolderPicker(const VolumeTable& volumes, std::function<bool(const QByteArray& name)> mask,
                      QString& lastFolder, QWidget* parent = nullptr);

    QComboBox* Drives() const { return drives_; }
    QLineEdit* PathEdit() const { return path_; }
    QListWidget* Folders() const { return folders_; }
    QListWidget* Files() const { return files_; }
    // The folder in use; empty without one.
    const QByteArray& Folder() const { return inUse_; }
    // Lists a folder (and selects its drive in the box); it becomes the folder in use once listed.
    void SetFolder(const QByteArray& folder);
    // The file of a row: its name as the file system spells it in the folder in use, which stays
    // open from its listing on.
    FileLocation FilePath(int row) const;
    // True while the drives are probed or a folder is listed.
    bool IsBusy() const { return drivesJob_.IsRunning() || listingJob_.IsRunning(); }

signals:
    void FolderChanged();
    // The drives or a folder asked for have been read and shown.
    void Listed();

private:
    struct Drive;
    struct Request;
    struct Answer;

    void ShowDrives(std::vector<Drive> drives);
    void DriveChosen(int index);
    void Highlighted(QListWidgetItem* item);
    void PathTyped();
    void List(Request request);
    void ShowAnswer(const Answer& answer);
    void SelectDrive();
    void UseFolder(const QByteArray& folder, const std::optional<OpenedFolder>& opened);
    QByteArray FolderOf(const QListWidgetItem* item) const;

    const VolumeTable& volumes_;
    std::function<bool(const QByteArray&)> mask_;
    QString& lastFolder_;
    std::vector<Mount> driveList_;
    QComboBox* drives_;
    QLineEdit* path_;
    QListWidget* folders_;
    QListWidget* files_;
    QByteArray listed_;  // the folder whose subfolders the folder list shows
    QByteArray inUse_;
    std::shared_ptr<const FolderHandle> inUseHandle_;
    QString listedDrive_;  // the mount point of the listed folder's drive
    BackgroundJob drivesJob_;
    BackgroundJob listingJob_;
};

}  // namespace velmora
