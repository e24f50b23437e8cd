#pragma once

// Small collection trees for tests, built node by node in pre-order.

#include "core/CollectionTree.h"
#include "core/RecordCodec.h"

#include <string>

namespace velmora::test {

struct FileFields {
    RecordNumberFields numbers{};  // N1..N6
    RecordTextFields texts{};      // T1..T6
};

// A tree of the header alone, dated 1 January 2000.
inline CollectionTree HeaderOnlyTree() {
    CollectionTree tree;
    tree.Append(0, BuildHeaderRecord({0, 0, 0, 0, 36526, 0}));
    return tree;
}

inline Position AppendVolume(CollectionTree& tree, const std::string& name, RecordNumberFields numbers = {}) {
    return tree.Append(1, BuildVolumeRecord(name, numbers));
}

inline Position AppendFolder(CollectionTree& tree, int level, const std::string& name,
                             RecordNumberFields numbers = {}) {
    return tree.Append(level, BuildFolderRecord(name, numbers));
}

inline Position AppendFile(CollectionTree& tree, int level, const std::string& name, const FileFields& fields = {}) {
    return tree.Append(level, BuildFileRecord(name, fields.numbers, fields.texts));
}

}  // namespace velmora::test
