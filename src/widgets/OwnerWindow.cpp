#include "widgets/OwnerWindow.h"

#include <QApplication>
#include <QMainWindow>

namespace velmora {

QWidget* OwnerWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMainWindow*>(window)) return window;
    }
    return nullptr;
}

}  // namespace velmora
