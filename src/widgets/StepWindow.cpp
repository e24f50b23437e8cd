#include "widgets/StepWindow.h"

#include "widgets/AppIcons.h"
#include "widgets/OwnerWindow.h"

#include <QCoreApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace velmora {

StepWindow::StepWindow(const QString& title)
    : QDialog(OwnerWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      body_(new QVBoxLayout(this)) {
    setWindowTitle(title);
    setWindowIcon(LoadIcon(AppIcon::Program));
    setModal(false);
    body_->addStrut(260);  // the least width
    // Sized to its contents and fixed: with no title-bar button asked for, Qt lets the window
    // manager decide, and only a fixed size tells it the window can be moved and nothing else.
    body_->setSizeConstraint(QLayout::SetFixedSize);
}

void StepWindow::ShowCentred() {
    adjustSize();
    const QRect area = parentWidget() ? parentWidget()->frameGeometry() : screen()->availableGeometry();
    move(area.center() - rect().center());
    show();
    RepaintNow();
}

void StepWindow::RepaintNow() {
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace velmora
