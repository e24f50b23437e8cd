/*
 * Scores two fingerprints by testing a few offsets. LikelyAlignments votes for offsets where
 * masked items match, and offset zero is added. Each offset and its two neighbours go through
 * BitErrorRate, and the least rate found becomes the score.
 */
#include "fingerprint/FingerprintSimilarity.h"

#include "fingerprint/FingerprintPieces.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <vector>

namespace velmora {
namespace {

constexpr std::ptrdiff_t kMinOverlap = 24;  // items: about three seconds
constexpr std::size_t kAlignmentsTried = 3;

// The share of differing bits with b shifted by offset items against a; none below the overlap.
double BitErrorRate(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b, std::ptrdiff_t offset,
                    std::ptrdiff_t minOverlap) {
    // The overlap is every i in a with i + offset inside b: offset 5 with 100 and 80 items gives i
    // from 0 up to 75.
    const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, -offset);
    const std::ptrdiff_t last = std::min<std::ptrdiff_t>(std::ptrdiff_t(a.size()), std::ptrdiff_t(b.size()) - offset);
    // A rate of 1 turns into a score of 0, so a short overlap never wins the minimum.
    if (last - first < minOverlap) return 1;
    std::uint64_t bits = 0;
    for (std::ptrdiff_t i = first; i < last; ++i) bits += unsigned(std::popcount(a[std::size_t(i)] ^ b[std::size_t(i + offset)]));
    return double(bits) / (32.0 * double(last - first));
}

// Offsets of b against a at which their stable bits agree most often, the best first.
std::vector<std::ptrdiff_t> LikelyAlignments(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;  // stable bits, position in a
    keys.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) keys.emplace_back(a[i] & kStableItemBits, std::uint32_t(i));
    std::sort(keys.begin(), keys.end());
    const std::ptrdiff_t shift = std::ptrdiff_t(a.size());  // votes[offset + shift]
    // The index j - i + size(a) runs from 1 to size(a) + size(b) - 1; each pair of items with
    // equal masked bits casts one vote.
    std::vector<std::uint32_t> votes(a.size() + b.size() + 1, 0);
    for (std::size_t j = 0; j < b.size(); ++j) {
        const std::uint32_t key = b[j] & kStableItemBits;
        auto match = std::lower_bound(keys.begin(), keys.end(), std::pair(key, std::uint32_t(0)));
        for (; match != keys.end() && match->first == key; ++match) ++votes[std::size_t(std::ptrdiff_t(j) - match->second + shift)];
    }
    std::vector<std::ptrdiff_t> best;
    // Each round zeroes the highest count, so up to three distinct offsets come back; ties favour
    // the lowest offset.
    for (std::size_t round = 0; round < kAlignmentsTried; ++round) {
        const auto top = std::max_element(votes.begin(), votes.end());
        if (*top == 0) break;
        best.push_back(std::ptrdiff_t(top - votes.begin()) - shift);
        *top = 0;
    }
    return best;
}

}  // namespace

double FingerprintSimilarity(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b) {
    const std::ptrdiff_t shorter = std::ptrdiff_t(std::min(a.size(), b.size()));
    if (shorter < kMinOverlap) return 0;
    // With 50 and 200 items the required overlap is max(24, (50 + 1) / 2) = 25 items.
    const std::ptrdiff_t minOverlap = std::max(kMinOverlap, (shorter + 1) / 2);
    std::vector<std::ptrdiff_t> alignments = LikelyAlignments(a, b);
    alignments.push_back(0);
    double least = 1;
    for (const std::ptrdiff_t alignment : alignments) {
        for (const std::ptrdiff_t offset : {alignment - 1, alignment, alignment + 1})
            least = std::min(least, BitErrorRate(a, b, offset, minOverlap));
    }
    // A rate of 0.05 gives 0.9; a rate of 0.5 or more gives 0.
    return std::max(0.0, 1 - 2 * least);
}

}  // namespace velmora
