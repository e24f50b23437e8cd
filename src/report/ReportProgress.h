#pragma once

// What a running report tells its window, on the thread that runs it, and how it learns that it
// should stop. An observer must return quickly; it decides itself how often to pass things on.

#include "core/MessageIds.h"

#include <string_view>

namespace velmora {

class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    virtual void PhaseChanged(Msg phase) = 0;
    // The row being handled; empty at the end of a pass.
    virtual void ObjectChanged(std::string_view name) = 0;
    virtual void ProgressChanged(int position, int maximum) = 0;
    // Tested before every row of every pass.
    virtual bool StopRequested() const = 0;
};

}  // namespace velmora
