#include "widgets/StepWindow.h"

#include "widgets/AppIcons.h"
#include "widgets/OwnerWindow.h"

#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace velmora {
namespace {

// Longer than any window manager takes to map a small window; a manager that never maps it
// costs the command this much once.
constexpr int kLongestMapTimeMs = 1000;

// Ends a wait once the window is on screen: the expose it sees is painted as the loop
// delivers it, before the wait returns.
class ExposeWatcher : public QObject {
  public:
    ExposeWatcher(QWindow* window, QEventLoop* loop) : window_(window), loop_(loop) {
        window_->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_->isExposed()) loop_->quit();
        return false;
    }

  private:
    QWindow* window_;
    QEventLoop* loop_;
};

}  // namespace

StepWindow::StepWindow(const QString& title)
    : QDialog(OwnerWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      body_(new QVBoxLayout(this)) {
    setWindowTitle(title);
    setWindowIcon(LoadIcon(AppIcon::Program));
    setWindowModality(Qt::ApplicationModal);
    // It has nothing to type into: the window under it keeps the activation and its focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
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
    WaitUntilOnScreen();
    RepaintNow();
}

// X keeps nothing drawn into a window before the window manager has mapped it, and the expose
// that follows is only painted when events run: a window whose caller keeps the thread busy
// right after showing it would stay blank until the work is done.
void StepWindow::WaitUntilOnScreen() {
    QWindow* window = windowHandle();
    if (window == nullptr || window->isExposed()) return;
    QEventLoop loop;
    const ExposeWatcher watcher(window, &loop);
    QTimer::singleShot(kLongestMapTimeMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void StepWindow::RepaintNow() { repaint(); }

}  // namespace velmora
