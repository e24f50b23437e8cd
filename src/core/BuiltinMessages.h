#pragma once

#include <array>
#include <cstddef>

namespace velmora {

// 269 messages (000..268): the 235 of the original table, then the ones added since, numbered on
// from 235 so that language packs follow the table line by line; then two credit lines that no
// feature reads.
inline constexpr std::size_t kBuiltinMessageCount = 269;
inline constexpr std::size_t kBuiltinMessageLines = kBuiltinMessageCount + 2;

extern const std::array<const char*, kBuiltinMessageLines> kBuiltinMessages;

}  // namespace velmora
