#pragma once

// The header record (the root of the collection tree) and its totals. Totals are summed in 64
// bits and kept at the largest 32-bit value when they exceed it, never wrapped to a negative.

#include "core/CollectionTree.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The header of a new, empty collection.
std::string NewHeader(int today);
// N1, N2 and N4 summed over the volumes (level 1), N3 their number, N5 today.
std::string SummedHeader(const CollectionTree& tree, int today);
// N1..N4 of both headers added, N5 today.
std::string MergedHeader(std::string_view header, std::string_view added, int today);

// Changes of N1..N4.
using HeaderTotals = std::array<std::int64_t, 4>;
// The header with `change` added to N1..N4, a total below 0 written as 0, N5 today.
std::string ChangedHeader(std::string_view header, const HeaderTotals& change, int today);

}  // namespace velmora
