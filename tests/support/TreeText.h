#pragma once

// Readable views of a collection tree and its records, for comparing in tests.

#include "core/CollectionTree.h"
#include "core/RecordCodec.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {

// Each node as its level in dots followed by its text.
inline std::vector<std::string> Lines(const CollectionTree& tree) {
    std::vector<std::string> lines;
    for (Position p = 0; p < tree.Count(); ++p) {
        lines.push_back(std::string(std::size_t(tree.Level(p)), '.') + std::string(tree.Text(p)));
    }
    return lines;
}

// The numbers N1..N6 of a record.
inline RecordNumberFields Numbers(std::string_view record) {
    RecordNumberFields numbers{};
    RecordNumbers(record, numbers);
    return numbers;
}

}  // namespace velmora::test
