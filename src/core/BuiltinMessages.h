#pragma once

#include <array>
#include <cstddef>

namespace velmora {

// 235 messages (000..234) followed by two credit lines that no feature reads.
inline constexpr std::size_t kBuiltinMessageCount = 245;
inline constexpr std::size_t kBuiltinMessageLines = kBuiltinMessageCount + 2;

extern const std::array<const char*, kBuiltinMessageLines> kBuiltinMessages;

}  // namespace velmora
