#pragma once

#include "widgets/WaitWindow.h"

#include <QString>

namespace velmora {

// The progress window of the searches: the wait window's frame with a bar from 0 to 100, modal
// while it is shown. At most one exists at a time.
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

// The percentage of done in total, rounded; 0 while the total is not known.
int ProgressPercent(qint64 done, qint64 total);

// Runs work(JobProgress&) as a background job behind the progress window shown now, whose bar
// follows the job's progress; returns its result once it has ended.
template <class Work>
auto RunBehindProgressWindow(Work work) {
    using Result = std::invoke_result_t<Work&, JobProgress&>;
    BackgroundJob job;
    QObject::connect(&job, &BackgroundJob::ProgressChanged, &job,
                     [&job] { SetProgress(ProgressPercent(job.Done(), job.Total())); });
    std::optional<Result> result;
    job.Start(std::move(work), [&result](Result value) { result.emplace(std::move(value)); });
    WaitForJob(job);
    return std::move(*result);
}

}  // namespace velmora
