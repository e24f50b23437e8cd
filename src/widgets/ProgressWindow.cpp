/*
 * Keeps at most one progress dialog, a StepWindow with a 0-to-100 bar, in a function-local
 * QPointer shared by the free functions. Showing deletes any earlier window first. The pointer
 * turns null when the window is deleted, which IsProgressWindowShown and ProgressWindowValue read.
 */
#include "widgets/ProgressWindow.h"

#include "widgets/StepWindow.h"

#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmora {
namespace {

class ProgressWindow : public StepWindow {
  public:
    explicit ProgressWindow(const QString& title) : StepWindow(title), bar_(new QProgressBar(this)) {
        bar_->setRange(0, 100);
        bar_->setValue(0);
        bar_->setTextVisible(false);
        Body()->addWidget(bar_);
        ShowCentred();
    }

    void SetValue(int percent) {
        // Values outside 0..100 are clamped, and the bar repaints at once.
        bar_->setValue(qBound(0, percent, 100));
        RepaintNow();
    }
    int Value() const { return bar_->value(); }

  private:
    QProgressBar* bar_;
};

QPointer<ProgressWindow>& Current() {
    static QPointer<ProgressWindow> window;
    return window;
}

}  // namespace

void ShowProgressWindow(const QString& title) {
    delete Current().data();
    Current() = new ProgressWindow(title);
}

void SetProgress(int percent) {
    if (Current()) Current()->SetValue(percent);
}

void HideProgressWindow() { delete Current().data(); }

int ProgressPercent(qint64 done, qint64 total) {
    // Rounds half up. Done 1 of 3 gives 203 / 6 = 33, and done 2 of 3 gives 403 / 6 = 67.
    return total > 0 ? int((done * 200 + total) / (total * 2)) : 0;
}

bool IsProgressWindowShown() { return !Current().isNull(); }

int ProgressWindowValue() { return Current() ? Current()->Value() : -1; }

}  // namespace velmora
