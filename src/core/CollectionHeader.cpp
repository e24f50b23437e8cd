/*
 * Builds header record texts from totals. Each function reads the number fields of existing
 * records through RecordNumbers and sums or changes them in 64 bits. HeaderOf then writes the
 * totals into 32-bit fields, with today in the fifth, and builds the record.
 */
#include "core/CollectionHeader.h"

#include "core/RecordCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace velmora {
namespace {

using Totals = HeaderTotals;

std::string HeaderOf(const Totals& totals, int today) {
    RecordNumberFields numbers{};
    for (std::size_t i = 0; i < totals.size(); ++i) {
        // For example, a total of 3,000,000,000 is written as 2147483647 rather than wrapping
        // negative.
        numbers[i] = std::int32_t(std::clamp<std::int64_t>(totals[i], std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
    }
    // The fifth field is always the given day, never a total.
    numbers[4] = today;
    return BuildHeaderRecord(numbers);
}

RecordNumberFields NumbersOf(std::string_view text) {
    RecordNumberFields numbers{};
    RecordNumbers(text, numbers);
    return numbers;
}

}  // namespace

std::string NewHeader(int today) { return HeaderOf({}, today); }

std::string SummedHeader(const CollectionTree& tree, int today) {
    Totals totals{};
    // Volumes are the children of the root at position 0; an empty tree gives zero totals.
    const Position first = tree.IsEmpty() ? kNoPosition : tree.FirstChild(0);
    for (Position volume = first; volume != kNoPosition; volume = tree.NextSibling(volume)) {
        const RecordNumberFields numbers = NumbersOf(tree.Text(volume));
        totals[0] += numbers[0];
        totals[1] += numbers[1];
        // The third total counts volumes instead of adding their third fields.
        totals[2] += 1;
        totals[3] += numbers[3];
    }
    return HeaderOf(totals, today);
}

std::string MergedHeader(std::string_view header, std::string_view added, int today) {
    const RecordNumberFields first = NumbersOf(header);
    const RecordNumberFields second = NumbersOf(added);
    Totals totals;
    // Added in 64 bits so that two large headers cannot overflow before HeaderOf clamps.
    for (std::size_t i = 0; i < totals.size(); ++i) totals[i] = std::int64_t(first[i]) + second[i];
    return HeaderOf(totals, today);
}

std::string ChangedHeader(std::string_view header, const HeaderTotals& change, int today) {
    const RecordNumberFields numbers = NumbersOf(header);
    Totals totals;
    // For example, a field of 5 with a change of -8 is written as 0.
    for (std::size_t i = 0; i < totals.size(); ++i) totals[i] = std::max<std::int64_t>(numbers[i] + change[i], 0);
    return HeaderOf(totals, today);
}

}  // namespace velmora
