#pragma once

#include <QString>

#include <chrono>

namespace velmora {

// The wait window of long work on the window thread: at most one at a time, a title and one
// centred text line area. Each step text stays at least the minimum step time on screen: a
// following SetWaitText or HideWaitWindow sleeps out the rest of it, without running events.
inline constexpr std::chrono::milliseconds kMinimumStepTime{200};
std::chrono::milliseconds MinimumStepTime();
void SetMinimumStepTime(std::chrono::milliseconds time);  // tests set 0

void ShowWaitWindow(const QString& title);  // replaces the title when one is already shown
void SetWaitText(const QString& text);      // wrapped at 25 characters
void HideWaitWindow();
bool IsWaitWindowShown();
QString WaitWindowText();  // as shown, wrapped; empty when none is shown

// Shows the wait window for one scope and hides it on every path out of that scope.
class WaitWindowScope {
  public:
    explicit WaitWindowScope(const QString& title) { ShowWaitWindow(title); }
    ~WaitWindowScope() { HideWaitWindow(); }
    WaitWindowScope(const WaitWindowScope&) = delete;
    WaitWindowScope& operator=(const WaitWindowScope&) = delete;
};

}  // namespace velmora
