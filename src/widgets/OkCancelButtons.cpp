#include "widgets/OkCancelButtons.h"

#include "core/Messages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace velmora {

QDialogButtonBox* OkCancelButtons(QDialog& dialog) {
    // Made inside the dialog, so that the dialog knows Ok as its default button from the start;
    // otherwise it takes the first other button of its focus chain when shown.
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(MessageText(Msg::Ok), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(MessageText(Msg::Cancel), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace velmora
