/*
 * Resolves a backslash-joined catalogue path: the path's start is matched against each volume name
 * below the root node, then the rest is walked one child at a time by exact RecordName comparison.
 */
#include "play/NodeLookup.h"

#include "core/RecordCodec.h"

namespace velmora {
namespace {

Position ChildNamed(const CollectionTree& tree, Position parent, std::string_view name) {
    const int count = tree.ChildCount(parent);
    for (int row = 0; row < count; ++row) {
        const Position child = tree.Child(parent, row);
        if (RecordName(tree.Text(child)) == name) return child;
    }
    return kNoPosition;
}

Position NodeBelow(const CollectionTree& tree, Position node, std::string_view rest) {
    while (node != kNoPosition && !rest.empty()) {
        // Without a further backslash, find gives npos and the segment runs to the end; end + 1
        // capped at the size then empties rest and ends the loop.
        const std::size_t end = std::min(rest.find('\\'), rest.size());
        node = ChildNamed(tree, node, rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return node;
}

}  // namespace

Position NodeAtCataloguePath(const CollectionTree& tree, std::string_view path) {
    if (tree.IsEmpty()) return kNoPosition;
    const int volumes = tree.ChildCount(0);
    for (int row = 0; row < volumes; ++row) {
        const Position volume = tree.Child(0, row);
        const std::string_view name = RecordName(tree.Text(volume));
        if (!path.starts_with(name)) continue;
        if (path.size() == name.size()) return volume;
        if (path[name.size()] != '\\') continue;
        // Two volumes can both fit, such as "Disc" and "Disc\Pop" for "Disc\Pop\a.mp3"; when the
        // walk below one finds nothing, the loop tries the next.
        const Position found = NodeBelow(tree, volume, path.substr(name.size() + 1));
        if (found != kNoPosition) return found;
    }
    return kNoPosition;
}

}  // namespace velmora
