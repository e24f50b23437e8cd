#pragma once

#include <array>
#include <cstddef>

namespace velmora {

// 243 messages (000..242) followed by two credit lines that no feature reads. Messages are only
// ever added at the end, so a language pack's line n stays message n.
inline constexpr std::size_t kBuiltinMessageCount = 243;
inline constexpr std::size_t kBuiltinMessageLines = kBuiltinMessageCount + 2;

extern const std::array<const char*, kBuiltinMessageLines> kBuiltinMessages;

}  // namespace velmora
