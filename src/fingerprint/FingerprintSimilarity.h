#pragma once

// How alike two acoustic fingerprints are: 1 - 2 x the share of bits that differ where they
// overlap, at the alignment where that share is least. Two encodings of one recording score
// about 0.85 to 1; two unrelated recordings about 0, and passages of one piece that repeat
// (a chorus against the same chorus later) below 0.5. Fingerprints that overlap on less than half
// of the shorter one (or less than three seconds) score 0.

#include <cstdint>
#include <span>

namespace velmora {

// "Same audio" from this similarity on, unless the user chooses otherwise.
inline constexpr double kDefaultAudioThreshold = 0.6;

double FingerprintSimilarity(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b);

}  // namespace velmora
