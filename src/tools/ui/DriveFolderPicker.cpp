#include "tools/ui/DriveFolderPicker.h"

#include "scan/FolderListing.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QVBoxLayout>

namespace velmora {
namespace {

constexpr int kNameRole = Qt::UserRole;

// The folder a row of the folder list leads to.
QByteArray EnteredFolder(const QByteArray& folder, const QByteArray& name) {
    if (name == "..") {
        const qsizetype slash = folder.lastIndexOf('/');
        return slash <= 0 ? QByteArray("/") : folder.left(slash);
    }
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

}  // namespace

DriveFolderPicker::DriveFolderPicker(const VolumeTable& volumes, std::function<bool(const QByteArray&)> mask,
                                     QWidget* parent)
    : QWidget(parent), volumes_(volumes), mask_(std::move(mask)), driveList_(DriveList(volumes)),
      drives_(new QComboBox), folders_(new QListWidget), files_(new QListWidget) {
    for (const Mount& drive : driveList_) {
        drives_->addItem(VolumeLabel(volumes_, drive).toUpper() + QStringLiteral(" (") + drive.mountPoint + u')');
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(drives_);
    layout->addWidget(folders_, 1);
    layout->addWidget(files_, 2);
    connect(drives_, &QComboBox::activated, this, &DriveFolderPicker::DriveChosen);
    connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        SetFolder(EnteredFolder(folder_, item->data(kNameRole).toByteArray()));
    });
}

void DriveFolderPicker::DriveChosen(int index) {
    if (index < 0 || index >= int(driveList_.size())) return;
    if (VolumeLabel(volumes_, driveList_[std::size_t(index)]) == QLatin1String(kNoDiscLabel)) {
        folder_.clear();
        Refresh();
        return;
    }
    SetFolder(QFile::encodeName(driveList_[std::size_t(index)].mountPoint));
}

void DriveFolderPicker::SetFolder(const QByteArray& folder) {
    folder_ = folder;
    if (const auto drive = DriveOfPath(volumes_, folder)) {
        for (std::size_t i = 0; i < driveList_.size(); ++i) {
            if (driveList_[i].mountPoint == drive->drive.mountPoint) drives_->setCurrentIndex(int(i));
        }
    }
    Refresh();
}

QByteArray DriveFolderPicker::FilePath(int row) const {
    return folder_ + '/' + files_->item(row)->data(kNameRole).toByteArray();
}

void DriveFolderPicker::Refresh() {
    folders_->clear();
    files_->clear();
    FolderListing listing;
    if (!folder_.isEmpty() && ListFolderAt(folder_, listing) == 0) {
        if (folder_ != "/") {
            auto* up = new QListWidgetItem(QStringLiteral(".."), folders_);
            up->setData(kNameRole, QByteArray(".."));
        }
        for (const FolderEntry& entry : listing.folders) {
            auto* item = new QListWidgetItem(QFile::decodeName(entry.diskName), folders_);
            item->setData(kNameRole, entry.diskName);
        }
        for (const FolderEntry& entry : listing.files) {
            if (!mask_(entry.diskName)) continue;
            auto* item = new QListWidgetItem(QFile::decodeName(entry.diskName), files_);
            item->setData(kNameRole, entry.diskName);
        }
    }
    emit FolderChanged();
}

}  // namespace velmora
