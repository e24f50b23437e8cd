/*
 * Shows one file's tool error in the shared message window; only the first button, Ok, returns 1,
 * so Cancel or closing the window gives false.
 */
#include "tools/ui/FileErrorWindow.h"

#include "core/MessageIds.h"
#include "core/Messages.h"
#include "widgets/MessageWindow.h"

namespace velmora {

bool ShowFileError(const QString& text, bool withCancel) {
    return ShowMessageWindow(text, MessageText(Msg::Error), MessageText(Msg::Ok),
                             withCancel ? MessageText(Msg::Cancel) : QString(), {}, 1, kErrorIcon) == 1;
}

}  // namespace velmora
