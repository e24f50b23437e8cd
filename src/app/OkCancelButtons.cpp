/*
 * Builds the Ok/Cancel button row shared by dialogs: Ok is the default button and accepts the
 * dialog, Cancel rejects it.
 */
#include "app/OkCancelButtons.h"

#include "core/Messages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace velmora {

QDialogButtonBox* OkCancelButtons(QDialog& dialog) {
    enum Message { kOk = 54, kCancel = 57 };
    // It is created without a parent; the caller's layout reparents it to the dialog.
    auto* buttons = new QDialogButtonBox;
    // As the default button, Ok is pressed by Enter.
    buttons->addButton(MessageText(kOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(MessageText(kCancel), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace velmora
