#pragma once

#include <QString>

namespace velmora {

// A tool's error on one file ("Error", Ok, and with withCancel also Cancel): false when the user
// chose Cancel to stop the rest of the command.
bool ShowFileError(const QString& text, bool withCancel);

}  // namespace velmora
