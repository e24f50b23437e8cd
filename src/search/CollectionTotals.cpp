/*
 * Reads the header totals from node 0 and sums again each one that sits at kCap, taking it from
 * the level-1 volume nodes. A volume whose own field is also capped contributes the sums of its
 * file nodes through SumFiles. Resummed durations add absolute values. The volume count and last
 * change come straight from the header.
 */
#include "search/CollectionTotals.h"

#include "core/RecordCodec.h"
#include "search/SearchScope.h"

#include <array>
#include <cstdlib>
#include <limits>

namespace velmora {
namespace {

constexpr std::int32_t kCap = std::numeric_limits<std::int32_t>::max();

// The record fields that hold size, duration and file count in headers and volumes.
constexpr std::array<int, 3> kSummedFields = {0, 1, 3};

// Size, duration and count of the files below a volume.
std::array<std::int64_t, 3> SumFiles(const CollectionTree& tree, Position volume) {
    std::array<std::int64_t, 3> sums{};
    const Position end = tree.SubtreeEnd(volume);
    for (Position p = volume + 1; p < end; ++p) {
        if (!IsFileNode(tree, p)) continue;
        RecordNumberFields n{};
        RecordNumbers(tree.Text(p), n);
        sums[0] += n[0];
        // Durations add as absolute values, whatever the sign stored with each file.
        sums[1] += std::abs(std::int64_t(n[1]));
        sums[2] += 1;
    }
    return sums;
}

}  // namespace

CollectionTotals ReadCollectionTotals(const CollectionTree& tree) {
    CollectionTotals totals;
    if (tree.IsEmpty()) return totals;
    RecordNumberFields header{};
    RecordNumbers(tree.Text(0), header);
    std::array<std::int64_t, 3> sums = {header[0], header[1], header[3]};
    std::array<bool, 3> capped{};
    bool anyCapped = false;
    for (std::size_t i = 0; i < 3; ++i) {
        // Example: a header size of 2147483647 counts as capped, so sums[0] restarts at 0 and is
        // rebuilt from the volumes.
        capped[i] = header[kSummedFields[i]] == kCap;
        anyCapped = anyCapped || capped[i];
        if (capped[i]) sums[i] = 0;
    }
    if (anyCapped) {
        for (Position p = 1; p < tree.Count(); ++p) {
            if (tree.Level(p) != 1) continue;
            RecordNumberFields volume{};
            RecordNumbers(tree.Text(p), volume);
            std::array<std::int64_t, 3> fileSums{};
            bool filesSummed = false;
            for (std::size_t i = 0; i < 3; ++i) {
                if (!capped[i]) continue;
                if (volume[kSummedFields[i]] != kCap) {
                    // Index 1 is the duration, added as an absolute value; the other indices add
                    // the volume's field unchanged.
                    sums[i] += i == 1 ? std::abs(std::int64_t(volume[1])) : std::int64_t(volume[kSummedFields[i]]);
                    continue;
                }
                // A volume's files are summed at most once, even when two of its fields are
                // capped.
                if (!filesSummed) fileSums = SumFiles(tree, p);
                filesSummed = true;
                sums[i] += fileSums[i];
            }
        }
    }
    totals.sizeKiB = sums[0];
    totals.duration = sums[1];
    // The volume count is never summed again, even when it sits at kCap.
    totals.volumes = header[2];
    totals.files = sums[2];
    totals.lastChange = header[4];
    return totals;
}

}  // namespace velmora
