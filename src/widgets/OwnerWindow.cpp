#include "widgets/OwnerWindow.h"

#include "widgets/StepWindow.h"

#include <QApplication>
#include <QMainWindow>

namespace velmora {

QWidget* OwnerWindow() {
    // A wait or progress window goes away on its own time, maybe while a window it owned is still
    // open (and deletes it with itself): it owns nothing.
    QWidget* active = QApplication::activeWindow();
    if (active && !qobject_cast<StepWindow*>(active)) return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMainWindow*>(window)) return window;
    }
    return nullptr;
}

}  // namespace velmora
