/*
 * Asks for a volume's new label. The dialog shows the volume name as plain text above an edit
 * holding the current label. The edit is limited to kMaximumLabelLength characters and
 * preselected, so typing replaces the whole label. RenameLabel runs it modally and returns the
 * typed text on Ok, or the unchanged label otherwise.
 */
#include "app/RenameLabelDialog.h"

#include "core/Messages.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/OkCancelButtons.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora {

RenameLabelDialog::RenameLabelDialog(const QString& volumeName, const QString& label, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(label)) {
    setWindowTitle(MessageText(Msg::RenameLabel));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* name = new QLabel(MessageText(Msg::Volume) + QStringLiteral(": ") + volumeName);
    // Plain text keeps a volume name containing markup from being rendered as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("volumeName"));
    edit_->setMaxLength(kMaximumLabelLength);
    // About 40 average characters wide, whatever the font.
    edit_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    edit_->selectAll();

    QDialogButtonBox* buttons = OkCancelButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Focus starts in the edit, so the user can type at once and Enter confirms through the
    // default Ok.
    edit_->setFocus();
    AddButtonMnemonics(*this);
}

QString RenameLabel(const QString& volumeName, const QString& label, QWidget* parent) {
    RenameLabelDialog dialog(volumeName, label, parent);
    // On Ok the edit's text is returned as it stands, even when it is empty or unchanged.
    return dialog.exec() == QDialog::Accepted ? dialog.LabelEdit()->text() : label;
}

}  // namespace velmora
