#include "widgets/StepWindow.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace velmora {

StepWindow::StepWindow(const QString& title)
    : QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      body_(new QVBoxLayout(this)) {
    setWindowTitle(title);
    setModal(false);
    setMinimumWidth(260);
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
