#pragma once

// The kernel's mount table, /proc/self/mountinfo.

#include "platform/Volumes.h"

#include <string_view>
#include <vector>

namespace velmora {

// One Mount per well-formed line, in the table's order; octal escapes such as "\040" are decoded.
std::vector<Mount> ParseMountInfo(std::string_view text);
std::vector<Mount> ReadMountInfo();

}  // namespace velmora
