/*
 * Runs the drive and folder picker: each user action becomes a Request handed to listingJob_,
 * whose worker turns it into an Answer (folder, its drive's mount point, the listing) off the
 * window thread, and ShowAnswer applies that Answer to the widgets. The drive box is filled once
 * by drivesJob_, which reads each drive's label. listed_ is the folder whose subfolders the folder
 * list shows and inUse_ the one whose files are shown; a highlighted subfolder changes only
 * inUse_. Listed is emitted after either job finishes, once neither is running.
 */
#include "widgets/DriveFolderPicker.h"

#include "audio/AudioFormats.h"
#include "core/Messages.h"
#include "platform/files/FolderListing.h"
#include "widgets/MessageWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace velmora {
namespace {

// Items keep the file system's bytes under this role, because the shown text is decoded and may
// not turn back into the same bytes.
constexpr int kNameRole = Qt::UserRole;

// No listing for an empty folder (a drive without a medium), for a folder that cannot be opened,
// or when ListFolder returns non-zero; IsAudioFileName is handed to ListFolder as its filter.
std::optional<OpenedFolder> Listing(const QByteArray& folder) {
    if (folder.isEmpty()) return std::nullopt;
    OpenedFolder opened{OpenFolderAt(folder), {}};
    if (!opened.handle || ListFolder(*opened.handle, opened.listing, IsAudioFileName) != 0) return std::nullopt;
    return opened;
}

// stat follows links, so a link to a folder counts as a folder; any failure reads as no folder.
bool IsFolder(const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The item shows the decoded name and keeps the raw bytes for building paths.
void AddEntry(QListWidget* list, const QByteArray& diskName) {
    auto* item = new QListWidgetItem(QFile::decodeName(diskName), list);
    item->setData(kNameRole, diskName);
}

}  // namespace

// A probed drive: its mount and the label read from its volume.
struct DriveFolderPicker::Drive {
    Mount mount;
    QString label;
};

// What the user asked for, as the window thread knows it; the worker finds out the rest.
struct DriveFolderPicker::Request {
    enum Kind { kFolder, kHighlighted, kTyped, kDrive, kStart };
    Kind kind = kFolder;
    QByteArray folder;  // kFolder, kHighlighted, kStart (the last folder); the drive's mount point
    QString typed;      // kTyped
    Mount drive;        // kDrive
};

struct DriveFolderPicker::Answer {
    Request::Kind kind;
    QByteArray folder;  // empty: no folder (a drive without a medium)
    QString drive;      // the mount point of the folder's drive
    std::optional<OpenedFolder> listing;
    std::optional<QString> notFolder;  // a typed path that is no folder
};

// The first request is kStart with lastFolder as it stands, run while the drives are still being
// probed.
DriveFolderPicker::DriveFolderPicker(const VolumeTable& volumes, std::function<bool(const QByteArray&)> mask,
                                     QString& lastFolder, QWidget* parent)
    : QWidget(parent), volumes_(volumes), mask_(std::move(mask)), lastFolder_(lastFolder), drives_(new QComboBox),
      path_(new QLineEdit), folders_(new QListWidget), files_(new QListWidget) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(drives_);
    layout->addWidget(path_);
    layout->addWidget(folders_, 1);
    // The file list gets twice the folder list's share of spare height.
    layout->addWidget(files_, 2);
    connect(drives_, &QComboBox::activated, this, &DriveFolderPicker::DriveChosen);
    connect(path_, &QLineEdit::returnPressed, this, &DriveFolderPicker::PathTyped);
    connect(folders_, &QListWidget::currentItemChanged, this, &DriveFolderPicker::Highlighted);
    connect(folders_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetFolder(FolderOf(item)); });
    // Reading a label waits for the drive's medium: every drive is probed off the window thread.
    drivesJob_.Start(
        [&volumes](JobProgress&) {
            std::vector<Drive> drives;
            // Runs off the window thread, so a label that waits for a medium delays only this job.
            for (const Mount& drive : DriveList(volumes)) drives.push_back({drive, VolumeLabel(volumes, drive)});
            return drives;
        },
        [this](std::vector<Drive> drives) { ShowDrives(std::move(drives)); });
    // The start listing and the drive probe run side by side; whichever finishes last emits
    // Listed.
    List({Request::kStart, QFile::encodeName(lastFolder), {}, {}});
}

// Drives are appended in probe order and driveList_ keeps the same order, so a box index is a
// driveList_ index. E.g. label "music" at /media/cd shows as "MUSIC (/media/cd)".
void DriveFolderPicker::ShowDrives(std::vector<Drive> drives) {
    for (Drive& drive : drives) {
        drives_->addItem(drive.label.toUpper() + QStringLiteral(" (") + drive.mount.mountPoint + u')');
        driveList_.push_back(std::move(drive.mount));
    }
    // The start listing may have come back first and set listedDrive_; its drive is selected now
    // that the box has entries.
    SelectDrive();
    if (!IsBusy()) emit Listed();
}

void DriveFolderPicker::DriveChosen(int index) {
    // activated can pass -1; an index without a drive entry is ignored.
    if (index < 0 || index >= int(driveList_.size())) return;
    List({Request::kDrive, {}, {}, driveList_[std::size_t(index)]});
}

void DriveFolderPicker::SetFolder(const QByteArray& folder) { List({Request::kFolder, folder, {}, {}}); }

void DriveFolderPicker::List(Request request) {
    listingJob_.Start(
        [request = std::move(request), &volumes = volumes_](JobProgress&) {
            Answer answer{request.kind, request.folder, {}, {}, {}};
            switch (request.kind) {
                case Request::kStart:
                    // A last folder that is gone or is no folder falls back to the home folder.
                    if (!IsFolder(answer.folder)) answer.folder = QFile::encodeName(QDir::homePath());
                    break;
                case Request::kTyped: {
                    const QFileInfo typed(request.typed);
                    // QFileInfo resolves a relative typed path against the process's working
                    // folder; the clean path then drops "." and ".." parts, e.g. "/tmp/../usr/"
                    // becomes "/usr".
                    if (!typed.isDir()) {
                        answer.notFolder = request.typed;
                        return answer;
                    }
                    answer.folder = QFile::encodeName(QDir::cleanPath(typed.absoluteFilePath()));
                    break;
                }
                case Request::kDrive:
                    // A drive without a medium stays chosen, with empty lists.
                    answer.drive = request.drive.mountPoint;
                    // The mount point is kept even without a medium, so the box keeps that drive;
                    // the folder stays empty and Listing gives nothing.
                    if (!volumes.ReadVolumeInformation(request.drive)) return answer;
                    answer.folder = QFile::encodeName(request.drive.mountPoint);
                    break;
                case Request::kFolder:
                case Request::kHighlighted: break;
            }
            // A highlighted subfolder keeps the drive; every other answer looks up the drive that
            // holds its folder.
            if (request.kind != Request::kHighlighted) {
                if (const auto drive = DriveOfPath(volumes, answer.folder)) answer.drive = drive->drive.mountPoint;
            }
            answer.listing = Listing(answer.folder);
            return answer;
        },
        [this](const Answer& answer) {
            ShowAnswer(answer);
            if (!IsBusy()) emit Listed();
        });
}

void DriveFolderPicker::ShowAnswer(const Answer& answer) {
    // A typed path that is no folder only puts the folder in use back in the path box; lists and
    // drive stay.
    if (answer.notFolder) {
        ShowErrorMessage(MessageText(Msg::FileDoesNotExist) + QStringLiteral(": ") + *answer.notFolder);
        path_->setText(QFile::decodeName(inUse_));
        return;
    }
    // Highlighting changes the folder in use and its files only; listed_ and the folder list stay.
    if (answer.kind == Request::kHighlighted) {
        UseFolder(answer.folder, answer.listing);
        return;
    }
    listed_ = answer.folder;
    // When no drive was found for the folder, the previous drive stays selected.
    if (!answer.drive.isEmpty()) listedDrive_ = answer.drive;
    SelectDrive();
    {
        const QSignalBlocker quiet(folders_);  // nothing is highlighted in a new list
        folders_->clear();
        if (answer.listing) {
            // ".." is offered everywhere but at the root.
            if (answer.folder != "/") AddEntry(folders_, "..");
            for (const FolderEntry& entry : answer.listing->listing.folders) AddEntry(folders_, entry.diskName);
        }
    }
    UseFolder(answer.folder, answer.listing);
}

// With no entry matching listedDrive_, the box keeps its current entry.
void DriveFolderPicker::SelectDrive() {
    for (std::size_t i = 0; i < driveList_.size(); ++i) {
        if (driveList_[i].mountPoint == listedDrive_) drives_->setCurrentIndex(int(i));
    }
}

FileLocation DriveFolderPicker::FilePath(int row) const {
    // row must be a row of the file list; the name is joined to the folder in use and paired with
    // that folder's open handle.
    return FileLocation(inUseHandle_, ChildPath(inUse_, files_->item(row)->data(kNameRole).toByteArray()));
}

// Worked: with listed_ "/home/a", ".." gives "/home" and "b" gives "/home/a/b"; with listed_ "/x",
// ".." gives "/" because the slash is at index 0.
QByteArray DriveFolderPicker::FolderOf(const QListWidgetItem* item) const {
    const QByteArray name = item->data(kNameRole).toByteArray();
    if (name == "..") {
        const qsizetype slash = listed_.lastIndexOf('/');
        return slash <= 0 ? QByteArray("/") : listed_.left(slash);
    }
    return listed_.endsWith('/') ? listed_ + name : listed_ + '/' + name;
}

void DriveFolderPicker::Highlighted(QListWidgetItem* item) {
    // A cleared highlight (null item) makes the listed folder itself the folder in use again.
    List({Request::kHighlighted, item ? FolderOf(item) : listed_, {}, {}});
}

void DriveFolderPicker::PathTyped() { List({Request::kTyped, {}, path_->text(), {}}); }

// An empty folder leaves lastFolder_ as it was; the file list is refilled from the listing's files
// that the mask accepts.
void DriveFolderPicker::UseFolder(const QByteArray& folder, const std::optional<OpenedFolder>& opened) {
    inUse_ = folder;
    inUseHandle_ = opened ? opened->handle : nullptr;
    if (!folder.isEmpty()) lastFolder_ = QFile::decodeName(folder);
    path_->setText(QFile::decodeName(folder));
    files_->clear();
    if (opened) {
        for (const FolderEntry& entry : opened->listing.files) {
            if (mask_(entry.diskName)) AddEntry(files_, entry.diskName);
        }
    }
    emit FolderChanged();
}

}  // namespace velmora
