// Collection file reader: any bytes give a well-formed tree (one root, no level more than one
// deeper than the node before it) whose written form reads back node for node; the tree's
// index, sort and delete work on it.
#include "core/CollectionFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

std::string Written(const velmora::CollectionTree& tree) {
    std::string out;
    velmora::WriteCollection(tree, [&out](std::string_view block) {
        out.append(block);
        return true;
    });
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    CollectionReading reading = ParseCollection(CopyBytes({reinterpret_cast<const char*>(data), size}));
    CollectionTree& tree = reading.tree;
    for (Position p = 0; p < tree.Count(); ++p) {
        Require(p == 0 ? tree.Level(p) == 0 : tree.Level(p) >= 1 && tree.Level(p) <= tree.Level(p - 1) + 1);
        Require(tree.Text(p).find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
    }

    const std::string written = Written(tree);
    const CollectionReading again = ParseCollection(CopyBytes(written));
    Require(again.complete && again.tree.Count() == tree.Count());
    for (Position p = 0; p < tree.Count(); ++p) {
        Require(again.tree.Level(p) == tree.Level(p) && again.tree.Text(p) == tree.Text(p));
    }

    if (tree.IsEmpty()) return 0;
    for (Position p = 0; p < tree.Count(); ++p) {
        const Position parent = tree.Parent(p);
        Require(p == 0 ? parent == kNoPosition : tree.Child(parent, tree.Row(p)) == p);
    }
    tree.SortDescendants(0, [&tree](Position a, Position b) { return tree.Text(a) < tree.Text(b); });
    Require(tree.Count() == again.tree.Count() && tree.SubtreeEnd(0) == tree.Count());
    if (tree.Count() > 1) tree.DeleteSubtree(tree.Count() / 2);
    Require(tree.ChildCount(0) >= 0);
    return 0;
}
