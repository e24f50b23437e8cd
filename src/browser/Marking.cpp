#include "browser/Marking.h"

#include <algorithm>
#include <functional>

namespace velmora {
namespace {

bool HasMarkedChild(const CollectionTree& tree, Position parent) {
    const int count = tree.ChildCount(parent);
    for (int row = 0; row < count; ++row) {
        if (tree.IsMarked(tree.Child(parent, row))) return true;
    }
    return false;
}

}  // namespace

void SetMarks(CollectionTree& tree, const std::vector<Position>& items, bool marked) {
    std::vector<Position> ancestors;
    std::vector<bool> collected(size_t(tree.Count()), false);
    for (const Position item : items) {
        const Position end = tree.SubtreeEnd(item);
        for (Position position = item; position < end; ++position) tree.SetMarked(position, marked);
        for (Position ancestor = item; tree.Level(ancestor) > 1;) {
            ancestor = tree.Parent(ancestor);
            if (collected[size_t(ancestor)]) break;  // it and the rest of the chain are collected
            collected[size_t(ancestor)] = true;
            ancestors.push_back(ancestor);
        }
    }
    // Deepest first: a child always lies after its parent, so every ancestor is judged once, after
    // all its marked or unmarked descendants.
    std::sort(ancestors.begin(), ancestors.end(), std::greater<>());
    for (const Position ancestor : ancestors) {
        if (marked || !HasMarkedChild(tree, ancestor)) tree.SetMarked(ancestor, marked);
    }
}

}  // namespace velmora
