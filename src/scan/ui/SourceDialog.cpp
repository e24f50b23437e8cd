#include "scan/ui/SourceDialog.h"

#include "core/Messages.h"
#include "tools/ui/FolderTree.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/MessageWindow.h"
#include "widgets/OkCancelButtons.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmora {
namespace {

constexpr int kNameLength = 50;
constexpr int kDriveLevel = 2;

}  // namespace

SourceDialog::SourceDialog(const VolumeTable& volumes, const QString& caption, const QString& startFolder,
                           FolderPlaces places, QWidget* parent)
    : QDialog(parent), volumes_(volumes), tree_(new FolderTree(volumes, std::move(places))), name_(new QLineEdit) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    tree_->setRootIsDecorated(false);
    if (!tree_->SetActive(true)) ShowErrorMessage(QString::fromLatin1(kNotificationError));
    auto* source = new QGroupBox(MessageText(Msg::Source));
    (new QVBoxLayout(source))->addWidget(tree_);

    name_->setMaxLength(kNameLength);
    auto* volume = new QGroupBox(MessageText(Msg::Volume));
    (new QVBoxLayout(volume))->addWidget(name_);

    QDialogButtonBox* buttons = OkCancelButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(source, 1);
    layout->addWidget(volume);
    layout->addWidget(buttons);
    setFixedSize(400, 460);

    connect(tree_, &FolderTree::SelectionChanged, this, &SourceDialog::SelectionChanged);
    tree_->SelectPath(QFile::encodeName(startFolder));
    tree_->setFocus();
    AddButtonMnemonics(*this);
}

std::optional<SourceVolume> SourceDialog::SelectedSource() const {
    const QByteArray path = tree_->SelectedPath();
    if (path.isEmpty()) return std::nullopt;  // the computer, the network or the trash
    return ReadSourceVolume(volumes_, path);
}

void SourceDialog::SelectionChanged() {
    const std::optional<SourceVolume> source = SelectedSource();
    if (!source) {
        name_->clear();
        return;
    }
    const QModelIndex selected = tree_->currentIndex();
    name_->setText(tree_->Folders().Level(selected) == kDriveLevel ? source->volume.label
                                                                    : selected.data().toString());
}

void SourceDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void SourceDialog::accept() {
    std::optional<SourceVolume> source = SelectedSource();
    if (!source) {
        ShowErrorMessage(MessageText(Msg::CannotReadDrive));
        return;
    }
    const QString defaultName = QString::fromStdString(VolumeNameOf(*source, {}));
    choice_ = SourceChoice{std::move(*source), defaultName, CustomVolumeName(name_->text())};
    QDialog::accept();
}

std::optional<SourceChoice> SelectSource(const VolumeTable& volumes, const QString& caption, QString& lastAddDir,
                                         QWidget* parent) {
    SourceDialog dialog(volumes, caption, lastAddDir, SystemFolderPlaces(), parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    lastAddDir = QFile::decodeName(dialog.Tree().SelectedPath());
    return dialog.Choice();
}

}  // namespace velmora
