#pragma once

#include "core/Collection.h"
#include "platform/BackgroundJob.h"

namespace velmora {

// The steps of an operation that runs as a background job: each becomes a step text of the job
// ("Read data..."); the window that shows the job has the title, and hides itself.
class JobWaitSteps final : public WaitObserver {
public:
    explicit JobWaitSteps(JobProgress& progress) : progress_(progress) {}
    void ShowWait(Msg title, Msg text) override;
    void HideWait() override {}

private:
    JobProgress& progress_;
};

}  // namespace velmora
