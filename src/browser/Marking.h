#pragma once

// Marks of the browser's Marked command.

#include "core/CollectionTree.h"

#include <vector>

namespace velmora {

// Marks (or unmarks) each item with all its descendants. Marking also marks every ancestor up to
// the item's volume; unmarking unmarks an ancestor only when none of its children stays marked.
void SetMarks(CollectionTree& tree, const std::vector<Position>& items, bool marked);

}  // namespace velmora
