#include "widgets/WaitWindow.h"

#include "browser/TextWrap.h"
#include "widgets/StepWindow.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <deque>
#include <utility>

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
        stepTimer_.setSingleShot(true);
        connect(&stepTimer_, &QTimer::timeout, this, &WaitWindow::ShowDueText);
        ShowCentred();
    }

    // A window that was closing serves the next operation, without the texts of the last.
    void SetTitle(const QString& title) {
        setWindowTitle(title);
        if (!std::exchange(closing_, false)) return;
        texts_.clear();
        stepTimer_.stop();
        shown_.invalidate();
        label_->clear();
    }
    QString Text() const { return label_->text(); }
    bool Closing() const { return closing_; }
    bool Gone() const { return gone_; }

    void AddText(const QString& text) {
        texts_.push_back(WrapText(text, kWaitWrapColumns));
        ShowDueText();
    }

    // Closes once the text on screen has had its time; true when that is now, and the caller
    // deletes the window.
    bool Close() {
        closing_ = true;
        if (!texts_.empty() || stepTimer_.isActive() || Remaining() > 0) {
            ShowDueText();
            return false;
        }
        gone_ = true;
        return true;
    }

  private:
    qint64 Remaining() const { return shown_.isValid() ? minimumStepTime.count() - shown_.elapsed() : 0; }

    void ShowDueText() {
        const qint64 remaining = Remaining();
        if (remaining > 0) {
            if (!stepTimer_.isActive() && (!texts_.empty() || closing_)) stepTimer_.start(int(remaining));
            return;
        }
        if (!texts_.empty()) {
            label_->setText(texts_.front());
            texts_.pop_front();
            shown_.start();
            RepaintNow();
            if (!texts_.empty() || closing_) stepTimer_.start(int(minimumStepTime.count()));
            return;
        }
        if (!closing_) return;
        gone_ = true;
        hide();
        deleteLater();
    }

    // The wait window goes when the work is done, not when the user presses Escape or Alt+F4.
    void reject() override {}
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

    QLabel* label_;
    std::deque<QString> texts_;  // waiting for their turn
    QElapsedTimer shown_;        // since the text on screen was shown
    QTimer stepTimer_;
    bool closing_ = false;
    bool gone_ = false;  // closed, deleted once the events reach it
};

QPointer<WaitWindow>& Current() {
    static QPointer<WaitWindow> window;
    return window;
}

}  // namespace

std::chrono::milliseconds MinimumStepTime() { return minimumStepTime; }
void SetMinimumStepTime(std::chrono::milliseconds time) { minimumStepTime = time; }

void ShowWaitWindow(const QString& title) {
    if (Current() && !Current()->Gone()) {
        Current()->SetTitle(title);
        return;
    }
    Current() = new WaitWindow(title);
}

void SetWaitText(const QString& text) {
    if (Current() && !Current()->Gone()) Current()->AddText(text);
}

void HideWaitWindow() {
    if (Current() && !Current()->Gone() && Current()->Close()) delete Current().data();
}

bool IsWaitWindowShown() { return Current() && !Current()->Closing(); }

QString WaitWindowText() { return IsWaitWindowShown() ? Current()->Text() : QString(); }

void WaitForJob(BackgroundJob& job) {
    if (!job.IsRunning()) return;
    QEventLoop loop;
    QObject::connect(&job, &BackgroundJob::Finished, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace velmora
