/*
 * Turns a sequence of fingerprint items into a sorted set of 32-bit pieces without repeats. Each
 * item is paired with the one kGap places later, both are masked to kStableItemBits, and the pair
 * is hashed by Mix. A hash is kept only when it is a multiple of kKeptOneIn.
 */
#include "fingerprint/FingerprintPieces.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr std::size_t kGap = 3;
constexpr std::uint32_t kKeptOneIn = 16;

// A 64-bit finalizer (SplitMix64): every bit of the pair reaches every bit of the piece.
std::uint32_t Mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBull;
    value ^= value >> 31;
    return std::uint32_t(value >> 32);
}

}  // namespace

std::vector<std::uint32_t> FingerprintPieces(std::span<const std::uint32_t> items) {
    std::vector<std::uint32_t> pieces;
    // The test i + kGap < size cannot underflow, so fewer than four items give no piece.
    for (std::size_t i = 0; i + kGap < items.size(); ++i) {
        const std::uint32_t first = items[i] & kStableItemBits;
        const std::uint32_t second = items[i + kGap] & kStableItemBits;
        if (first == second) continue;
        const std::uint32_t piece = Mix(std::uint64_t(first) << 32 | second);
        if (piece % kKeptOneIn == 0) pieces.push_back(piece);
    }
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    return pieces;
}

}  // namespace velmora
