/*
 * Lets the user pick a folder in a FolderTree and name its volume, while the background job
 * reader_ reads the selected source. Each selection change drops the previous result and starts a
 * new read. That read's callback stores the SourceVolume, fills the name field unless an OK is
 * pending, and then tries to finish the OK. accept only sets acceptWhenRead_; AcceptWhenRead
 * closes the dialog once neither the tree's lookup nor the read runs, so an OK pressed during a
 * read takes effect when the read ends.
 */
#include "scan/ui/SourceDialog.h"

#include "core/Messages.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/FolderTree.h"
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
    // When the tree cannot be activated, the error is shown and the dialog still opens.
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
    // An OK pressed while the start folder was being looked up can finish once the path is
    // selected.
    connect(tree_, &FolderTree::PathSelected, this, &SourceDialog::AcceptWhenRead);
    tree_->SelectPath(QFile::encodeName(startFolder));
    tree_->setFocus();
    AddButtonMnemonics(*this);
}

void SourceDialog::SelectionChanged() {
    // Cleared first, so a result read for the previous selection can never be accepted for this
    // one.
    source_.reset();
    const QByteArray path = tree_->SelectedPath();
    // No read starts here, so source_ stays empty and an OK pressed now reports that the drive
    // cannot be read.
    if (path.isEmpty()) {  // the computer, the network or the trash
        reader_.Abandon();
        name_->clear();
        return;
    }
    const QModelIndex selected = tree_->currentIndex();
    // A node at kDriveLevel takes the drive's label as its name; any other folder takes its
    // caption in the tree.
    const bool drive = tree_->Folders().Level(selected) == kDriveLevel;
    reader_.Start([path, &volumes = volumes_](JobProgress&) { return ReadSourceVolume(volumes, path); },
                  [this, drive, caption = selected.data().toString()](std::optional<SourceVolume> source) {
                      source_ = std::move(source);
                      // A name accepted while the source was read stays as the user left it.
                      if (!acceptWhenRead_) {
                          if (source_) {
                              name_->setText(drive ? source_->volume.label : caption);
                          } else {
                              name_->clear();
                          }
                      }
                      AcceptWhenRead();
                  });
}

bool SourceDialog::IsReading() const { return tree_->IsSelecting() || reader_.IsRunning(); }

void SourceDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Scrolled once shown, so the start folder selected in the constructor appears in the middle
    // of the view.
    tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void SourceDialog::accept() {
    acceptWhenRead_ = true;
    AcceptWhenRead();
}

void SourceDialog::AcceptWhenRead() {
    if (!acceptWhenRead_ || IsReading()) return;
    // Reset before the checks, so after a failed read the user has to press OK again.
    acceptWhenRead_ = false;
    if (!source_) {
        ShowErrorMessage(MessageText(Msg::CannotReadDrive));
        return;
    }
    const QString defaultName = QString::fromStdString(VolumeNameOf(*source_, {}));
    choice_ = SourceChoice{*source_, defaultName, CustomVolumeName(name_->text())};
    QDialog::accept();
}

std::optional<SourceChoice> SelectSource(const VolumeTable& volumes, const QString& caption, QString& lastAddDir,
                                         QWidget* parent) {
    SourceDialog dialog(volumes, caption, lastAddDir, SystemFolderPlaces(), parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // lastAddDir changes only on OK, taking the folder selected when the dialog closed.
    lastAddDir = QFile::decodeName(dialog.Tree().SelectedPath());
    return dialog.Choice();
}

}  // namespace velmora
