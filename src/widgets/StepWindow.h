#pragma once

#include <QDialog>

class QVBoxLayout;

namespace velmora {

// The frame shared by the wait and progress windows: a small modal dialog with a title and no
// title-bar buttons, centred on the window that was active when it opened. While it is shown the
// user's commands wait; the work it shows runs as a background job, or, for the commands still
// done on the window thread, showing it waits until it is on screen and every change of its
// contents repaints at once.
class StepWindow : public QDialog {
    Q_OBJECT
  public:
    explicit StepWindow(const QString& title);

  protected:
    QVBoxLayout* Body() const { return body_; }
    void ShowCentred();
    void RepaintNow();

  private:
    void WaitUntilOnScreen();

    QVBoxLayout* body_;
};

}  // namespace velmora
