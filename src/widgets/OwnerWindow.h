#pragma once

class QWidget;

namespace velmora {

// The window a message or a wait window belongs to: the active one, else (while the window
// manager has not yet activated a window just shown) the program's visible main window.
QWidget* OwnerWindow();

}  // namespace velmora
