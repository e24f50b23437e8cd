#pragma once

#include "platform/Volumes.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QListWidget;

namespace velmora {

// A drive box (labels upper-case), the folders of the current folder (".." first, a
// double-click enters one) and the files of the current folder that the mask accepts, hidden and
// read-only ones included, in name order. A drive whose volume cannot be read empties both lists.
// Paths are the file system's bytes, so names that are not UTF-8 can be entered and picked.
class DriveFolderPicker : public QWidget {
    Q_OBJECT
public:
    DriveFolderPicker(const VolumeTable& volumes, std::function<bool(const QByteArray& name)> mask,
                      QWidget* parent = nullptr);

    QComboBox* Drives() const { return drives_; }
    QListWidget* Folders() const { return folders_; }
    QListWidget* Files() const { return files_; }
    // The folder listed; empty without one.
    const QByteArray& Folder() const { return folder_; }
    // Lists a folder (and selects its drive in the box).
    void SetFolder(const QByteArray& folder);
    // The path of a file row: the folder + "/" + its name as the file system spells it.
    QByteArray FilePath(int row) const;

signals:
    void FolderChanged();

private:
    void DriveChosen(int index);
    void Refresh();

    const VolumeTable& volumes_;
    std::function<bool(const QByteArray&)> mask_;
    std::vector<Mount> driveList_;
    QComboBox* drives_;
    QListWidget* folders_;
    QListWidget* files_;
    QByteArray folder_;
};

}  // namespace velmora
