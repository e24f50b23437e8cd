#pragma once

// Whether two paths lead to one file: an output that would be written over an input it is made
// from.

#include <QString>

namespace velmora {

// True when both name one existing file (links followed, hard links found alike).
bool IsSameFile(const QString& first, const QString& second);

}  // namespace velmora
