/*
 * Shows each wait step as a job step; titles are dropped.
 */
#include "core/JobWaitSteps.h"

#include "core/Messages.h"

namespace velmora {

void JobWaitSteps::ShowWait(Msg, Msg text) { progress_.Step(MessageText(text) + QStringLiteral("...")); }

}  // namespace velmora
