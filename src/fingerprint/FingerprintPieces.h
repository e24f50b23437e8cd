#pragma once

// Pieces of an acoustic fingerprint that another encoding of the same recording very probably
// shares, for finding candidates without comparing all pairs. A piece joins two items three
// apart (about 0.4 s), each cut to the bits of the classifiers that change least between
// encodings; pieces are kept by their own value (about one in sixteen), so two copies keep the
// same pieces wherever their audio starts. Runs where the audio does not change (silence) give
// no piece: they would join every quiet intro to every other.

#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// The bits of the classifiers that change least between encodings.
inline constexpr std::uint32_t kStableItemBits = 0xFC3CCCCC;

// Sorted, without repeats.
std::vector<std::uint32_t> FingerprintPieces(std::span<const std::uint32_t> items);

}  // namespace velmora
