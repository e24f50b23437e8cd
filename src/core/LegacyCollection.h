#pragma once

// The legacy collection file (.vlm), read for import only. A tree section names the nodes, one
// per line: the depth is the position of the last tab (0 without one) and the name follows it.
// A data section follows, from the first line of only digits and semicolons (with at least
// one semicolon): six integers per node, the implicit root first, in pre-order. The last line
// of the file is no data line.

#include "core/CollectionTree.h"
#include "core/TextFile.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

class LegacyCollection {
public:
    static constexpr int kDeepestLevel = 98;

    // Reads both sections; false when the file is not accepted: a line deeper than 98 levels,
    // a line without a node one level up to hang from, or not one data line per node.
    bool Read(FileBytes bytes);
    // Builds the collection tree: a header root and one record per node, converted from its
    // data line. False when a value is not an integer or its record field leaves 32 bits.
    bool Convert(CollectionTree& tree) const;

private:
    struct Node {
        std::string_view name;
        int depth = 0;  // the root is -1
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
    };
    using Values = std::array<std::int64_t, 6>;

    static bool ParseValues(std::string_view line, Values& values);
    std::vector<int> PreOrder() const;

    FileBytes bytes_;
    std::vector<Node> nodes_;
    std::vector<std::string_view> dataLines_;
};

}  // namespace velmora
