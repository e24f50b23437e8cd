#pragma once

// Which items the pop-up menu of the browser shows for the current selection.

#include "core/CollectionTree.h"

namespace velmora {

struct PopupMenuItems {
    bool shown = false;           // nothing at all without a current node
    bool information = false;     // exactly one item
    bool playlist = false;        // the current node has children, or several items
    bool volumeCommands = false;  // Update, Delete, Rename: the current node is a volume
};

PopupMenuItems PopupMenuFor(const CollectionTree& tree, Position current, int selectedCount);

}  // namespace velmora
