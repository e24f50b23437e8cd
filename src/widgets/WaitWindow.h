#pragma once

#include "platform/BackgroundJob.h"

#include <QString>

#include <chrono>
#include <optional>
#include <type_traits>

namespace velmora {

// The wait window of long work: at most one at a time, a title and one centred text line area,
// modal while it is shown. Each step text stays on screen at least the minimum step time: a text
// that comes sooner waits its turn on a timer, and hiding waits until the last text has had its
// time, while the work and the caller go on.
std::chrono::milliseconds MinimumStepTime();
void SetMinimumStepTime(std::chrono::milliseconds time);  // tests set 0

void ShowWaitWindow(const QString& title);  // replaces the title when one is already shown
void SetWaitText(const QString& text);      // wrapped at 25 characters
void HideWaitWindow();
bool IsWaitWindowShown();  // false once hidden, even while its last text has its time
QString WaitWindowText();  // as shown, wrapped; empty when none is shown

// Shows the wait window for one scope and hides it on every path out of that scope.
class WaitWindowScope {
  public:
    explicit WaitWindowScope(const QString& title) { ShowWaitWindow(title); }
    ~WaitWindowScope() { HideWaitWindow(); }
    WaitWindowScope(const WaitWindowScope&) = delete;
    WaitWindowScope& operator=(const WaitWindowScope&) = delete;
};

// Waits for the job to deliver its result while the window thread goes on serving events; the
// modal wait or progress window shown meanwhile keeps the user's commands out.
void WaitForJob(BackgroundJob& job);

// Runs work(JobProgress&) as a background job behind the wait window shown now, which shows its
// steps; returns its result once it has ended.
template <class Work>
auto RunBehindWaitWindow(Work work) {
    using Result = std::invoke_result_t<Work&, JobProgress&>;
    BackgroundJob job;
    QObject::connect(&job, &BackgroundJob::StepReported, &job, &SetWaitText);
    if constexpr (std::is_void_v<Result>) {
        job.Start(std::move(work), [] {});
        WaitForJob(job);
    } else {
        std::optional<Result> result;
        job.Start(std::move(work), [&result](Result value) { result.emplace(std::move(value)); });
        WaitForJob(job);
        return std::move(*result);
    }
}

}  // namespace velmora
