#pragma once

#include <QString>

namespace velmora {

// The progress window of the searches: the wait window's frame with a bar from 0 to 100.
// At most one exists at a time.
void ShowProgressWindow(const QString& title);  // the bar starts at 0
void SetProgress(int percent);
void HideProgressWindow();
bool IsProgressWindowShown();
int ProgressWindowValue();  // -1 when none is shown

// Shows the progress window for one scope and hides it on every path out of that scope.
class ProgressWindowScope {
  public:
    explicit ProgressWindowScope(const QString& title) { ShowProgressWindow(title); }
    ~ProgressWindowScope() { HideProgressWindow(); }
    ProgressWindowScope(const ProgressWindowScope&) = delete;
    ProgressWindowScope& operator=(const ProgressWindowScope&) = delete;
};

}  // namespace velmora
