#include "widgets/WaitWindow.h"

#include "browser/TextWrap.h"
#include "widgets/StepWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

namespace velmora {
namespace {

class WaitWindow : public StepWindow {
  public:
    explicit WaitWindow(const QString& title) : StepWindow(title), label_(new QLabel(this)) {
        label_->setTextFormat(Qt::PlainText);
        label_->setAlignment(Qt::AlignCenter);
        label_->setMinimumHeight(2 * fontMetrics().height());
        Body()->addWidget(label_);
        ShowCentred();
    }

    void SetTitle(const QString& title) { setWindowTitle(title); }
    QString Text() const { return label_->text(); }

    void SetText(const QString& text) {
        WaitOutStep();
        label_->setText(WrapText(text, kWaitWrapColumns));
        RepaintNow();
        stepShown_.start();
    }

    // Keeps the current step text on screen until it has been seen for the minimum time.
    void WaitOutStep() {
        if (!stepShown_.isValid()) return;
        while (stepShown_.elapsed() < kMinimumStepTime.count()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(5);
        }
    }

  private:
    QLabel* label_;
    QElapsedTimer stepShown_;
};

QPointer<WaitWindow>& Current() {
    static QPointer<WaitWindow> window;
    return window;
}

}  // namespace

void ShowWaitWindow(const QString& title) {
    if (Current()) {
        Current()->SetTitle(title);
        return;
    }
    Current() = new WaitWindow(title);
}

void SetWaitText(const QString& text) {
    if (Current()) Current()->SetText(text);
}

void HideWaitWindow() {
    if (!Current()) return;
    Current()->WaitOutStep();
    delete Current().data();
}

bool IsWaitWindowShown() { return !Current().isNull(); }

QString WaitWindowText() { return Current() ? Current()->Text() : QString(); }

}  // namespace velmora
