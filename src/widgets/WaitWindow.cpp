#include "widgets/WaitWindow.h"

#include "browser/TextWrap.h"
#include "widgets/StepWindow.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <thread>

namespace velmora {
namespace {

std::chrono::milliseconds minimumStepTime = kMinimumStepTime;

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
        repaint();  // painted at once; the command goes on without running other events
        stepEnds_.setRemainingTime(minimumStepTime, Qt::PreciseTimer);
    }

    // Keeps the current step text on screen until it has been seen for the minimum time.
    void WaitOutStep() {
        const qint64 remaining = stepEnds_.remainingTime();
        if (remaining > 0) std::this_thread::sleep_for(std::chrono::milliseconds(remaining));
    }

  private:
    QLabel* label_;
    QDeadlineTimer stepEnds_;  // expired until the first text is shown
};

QPointer<WaitWindow>& Current() {
    static QPointer<WaitWindow> window;
    return window;
}

}  // namespace

std::chrono::milliseconds MinimumStepTime() { return minimumStepTime; }
void SetMinimumStepTime(std::chrono::milliseconds time) { minimumStepTime = time; }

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
