#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QPushButton;

namespace velmora {

// Icon kinds of the message window; any other value shows no icon.
enum MessageIconKind {
    kNoIcon = 0,
    kQuestionIcon = 1,
    kErrorIcon = 2,
    kInformationIcon = 3,
    kWarningIcon = 4
};

// The program's own message box: an icon, a wrapped plain text and one to three buttons. Its
// result is the number (1..3) of the button pressed, 0 for Escape or the close box.
class MessageWindow : public QDialog {
    Q_OBJECT
  public:
    // With a third button text all three buttons are shown, else with a second text two, else one.
    // A focus request for a button that is not shown leaves the focus on the first.
    MessageWindow(const QString& text, const QString& caption, const QString& first, const QString& second,
                  const QString& third, int focusedButton, int iconKind, QWidget* parent = nullptr);

    // The button with number 1..3, or nullptr when it is not shown.
    QPushButton* Button(int number) const;
    int ButtonCount() const { return buttonCount_; }

  private:
    std::array<QPushButton*, 3> buttons_{};
    int buttonCount_ = 0;
};
using TForm2 = MessageWindow;

// Shows the message window modally over the active window and returns 0..3.
int ShowMessageWindow(const QString& text, const QString& caption, const QString& first,
                      const QString& second = {}, const QString& third = {}, int focusedButton = 1,
                      int iconKind = kNoIcon);

// The common forms: error (message 51 "Error") and information (message 52), each with Ok.
void ShowErrorMessage(const QString& text);
void ShowInformationMessage(const QString& text);

}  // namespace velmora
