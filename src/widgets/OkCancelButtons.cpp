#include "widgets/OkCancelButtons.h"

#include "core/Messages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace velmora {

QDialogButtonBox* OkCancelButtons(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(MessageText(Msg::Ok), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(MessageText(Msg::Cancel), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace velmora
