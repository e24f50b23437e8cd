#include "browser/PopupMenuRules.h"

namespace velmora {

// Without a current node every flag stays false; otherwise the menu shows and the selection count,
// children and level decide the rest.
PopupMenuItems PopupMenuFor(const CollectionTree& tree, Position current, int selectedCount) {
    if (current == kNoPosition) return {};
    return {true, selectedCount == 1, tree.HasChildren(current) || selectedCount > 1,
            tree.Level(current) == 1};
}

}  // namespace velmora
