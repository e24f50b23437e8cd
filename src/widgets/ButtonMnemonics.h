#pragma once

class QWidget;

namespace velmora {

// Gives every push button, check box and radio button of the window a keyboard accelerator (Alt and
// the underlined character) that no other button shown with it has, chosen as the menus choose
// theirs; push buttons choose first, and the buttons of a tab page beside those outside the pages.
// Call it once the buttons carry their captions from the message table.
void AddButtonMnemonics(QWidget& window);

}  // namespace velmora
