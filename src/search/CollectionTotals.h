#pragma once

// The totals of a whole collection in 64 bits. The header keeps each total at the largest 32-bit
// value when it exceeds that; such a total is summed again from the volumes, and a volume's own
// capped total from its files.

#include "core/CollectionTree.h"

#include <cstdint>

namespace velmora {

struct CollectionTotals {
    std::int64_t sizeKiB = 0;
    std::int64_t duration = 0;  // seconds; the header's sign kept
    std::int64_t volumes = 0;
    std::int64_t files = 0;
    int lastChange = 0;  // day number
};

CollectionTotals ReadCollectionTotals(const CollectionTree& tree);

}  // namespace velmora
