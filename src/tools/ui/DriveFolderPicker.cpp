/*
 * Runs the drive and folder picker. Two folders are kept: listed_, whose subfolders folders_
 * shows, and inUse_ with its open handle, whose masked files files_ shows and FilePath builds on.
 * SetFolder changes both and selects the folder's drive. Highlighting a subfolder goes only
 * through UseFolder, so its files show while the subfolder list stays. Activating a subfolder,
 * typing a path or choosing a drive goes through SetFolder. All paths are byte strings.
 */
#include "tools/ui/DriveFolderPicker.h"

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

// Each row keeps its name as the file system's bytes under this role, since the shown text may not
// turn back into the same bytes.
constexpr int kNameRole = Qt::UserRole;

// An empty folder, a folder that cannot be opened and a failed listing all give nullopt, which
// callers treat as nothing to list.
std::optional<OpenedFolder> Listing(const QByteArray& folder) {
    if (folder.isEmpty()) return std::nullopt;
    OpenedFolder opened{OpenFolderAt(folder), {}};
    if (!opened.handle || ListFolder(*opened.handle, opened.listing, IsAudioFileName) != 0) return std::nullopt;
    return opened;
}

bool IsFolder(const QByteArray& path) {
    struct stat status {};
    // ::stat follows links, so a link to a folder counts as a folder.
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

void AddEntry(QListWidget* list, const QByteArray& diskName) {
    auto* item = new QListWidgetItem(QFile::decodeName(diskName), list);
    item->setData(kNameRole, diskName);
}

}  // namespace

DriveFolderPicker::DriveFolderPicker(const VolumeTable& volumes, std::function<bool(const QByteArray&)> mask,
                                     QString& lastFolder, QWidget* parent)
    : QWidget(parent), volumes_(volumes), mask_(std::move(mask)), lastFolder_(lastFolder),
      driveList_(DriveList(volumes)), drives_(new QComboBox), path_(new QLineEdit), folders_(new QListWidget),
      files_(new QListWidget) {
    for (const Mount& drive : driveList_) {
        drives_->addItem(VolumeLabel(volumes_, drive).toUpper() + QStringLiteral(" (") + drive.mountPoint + u')');
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(drives_);
    layout->addWidget(path_);
    layout->addWidget(folders_, 1);
    layout->addWidget(files_, 2);
    connect(drives_, &QComboBox::activated, this, &DriveFolderPicker::DriveChosen);
    connect(path_, &QLineEdit::returnPressed, this, &DriveFolderPicker::PathTyped);
    connect(folders_, &QListWidget::currentItemChanged, this, &DriveFolderPicker::Highlighted);
    connect(folders_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetFolder(FolderOf(item)); });
    const QByteArray last = QFile::encodeName(lastFolder);
    // Starts in the last folder while it is still a folder, else in the home folder.
    SetFolder(IsFolder(last) ? last : QFile::encodeName(QDir::homePath()));
}

void DriveFolderPicker::DriveChosen(int index) {
    // Refuses -1 and any index outside the drive list.
    if (index < 0 || index >= int(driveList_.size())) return;
    const Mount& drive = driveList_[std::size_t(index)];
    // A drive with kNoDiscLabel gets the empty folder, which Listing turns into empty lists.
    SetFolder(VolumeLabel(volumes_, drive) == QLatin1String(kNoDiscLabel) ? QByteArray()
                                                                          : QFile::encodeName(drive.mountPoint));
}

void DriveFolderPicker::SetFolder(const QByteArray& folder) {
    listed_ = folder;
    // The drive box changes only when the path lies on a known drive; otherwise it keeps its
    // choice.
    if (const auto drive = DriveOfPath(volumes_, folder)) {
        for (std::size_t i = 0; i < driveList_.size(); ++i) {
            if (driveList_[i].mountPoint == drive->drive.mountPoint) drives_->setCurrentIndex(int(i));
        }
    }
    const std::optional<OpenedFolder> opened = Listing(folder);
    {
        // Without the blocker, clearing and refilling would fire currentItemChanged and
        // Highlighted would change the folder in use before UseFolder below.
        const QSignalBlocker quiet(folders_);  // nothing is highlighted in a new list
        folders_->clear();
        if (opened) {
            // Only the root has no ".." row.
            if (folder != "/") AddEntry(folders_, "..");
            for (const FolderEntry& entry : opened->listing.folders) AddEntry(folders_, entry.diskName);
        }
    }
    // The listed folder also becomes the folder in use, with its handle and its files.
    UseFolder(folder, opened);
}

FileLocation DriveFolderPicker::FilePath(int row) const {
    // The in-use folder's handle plus the row's stored name; row must be a valid row of files_.
    return FileLocation(inUseHandle_, ChildPath(inUse_, files_->item(row)->data(kNameRole).toByteArray()));
}

QByteArray DriveFolderPicker::FolderOf(const QListWidgetItem* item) const {
    const QByteArray name = item->data(kNameRole).toByteArray();
    if (name == "..") {
        const qsizetype slash = listed_.lastIndexOf('/');
        // "/home/a" has its last slash at 5 and gives "/home"; "/home" has it at 0 and gives "/".
        return slash <= 0 ? QByteArray("/") : listed_.left(slash);
    }
    // Keeps "/" from doubling: "/" and "usr" give "/usr", "/home" and "a" give "/home/a".
    return listed_.endsWith('/') ? listed_ + name : listed_ + '/' + name;
}

void DriveFolderPicker::Highlighted(QListWidgetItem* item) {
    // With no highlighted row the files go back to those of the listed folder.
    const QByteArray folder = item ? FolderOf(item) : listed_;
    UseFolder(folder, Listing(folder));
}

void DriveFolderPicker::PathTyped() {
    const QFileInfo typed(path_->text());
    // A relative path is taken from the process's current folder; cleanPath removes ".." parts and
    // a trailing slash before listing.
    if (typed.isDir()) {
        SetFolder(QFile::encodeName(QDir::cleanPath(typed.absoluteFilePath())));
        return;
    }
    ShowErrorMessage(MessageText(Msg::FileDoesNotExist) + QStringLiteral(": ") + path_->text());
    // After the error the field shows the folder in use again.
    path_->setText(QFile::decodeName(inUse_));
}

void DriveFolderPicker::UseFolder(const QByteArray& folder, const std::optional<OpenedFolder>& opened) {
    inUse_ = folder;
    // A folder that cannot be opened leaves a null handle, which FilePath then passes on.
    inUseHandle_ = opened ? opened->handle : nullptr;
    // The empty folder never replaces the remembered last folder.
    if (!folder.isEmpty()) lastFolder_ = QFile::decodeName(folder);
    path_->setText(QFile::decodeName(folder));
    files_->clear();
    if (opened) {
        for (const FolderEntry& entry : opened->listing.files) {
            if (mask_(entry.diskName)) AddEntry(files_, entry.diskName);
        }
    }
    // Emitted on every change of the folder in use, highlighting included.
    emit FolderChanged();
}

}  // namespace velmora
