#pragma once

// The Ok and Cancel row of the dialogs: captions from the message table, Ok the default button,
// wired to accept and reject the dialog.

class QDialog;
class QDialogButtonBox;

namespace velmora {

QDialogButtonBox* OkCancelButtons(QDialog& dialog);

}  // namespace velmora
