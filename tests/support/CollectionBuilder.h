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

// A volume "V" with one folder "F" of `count` files "file <i>.mp3", each 1 MiB and a minute
// long with an artist and a title: enough nodes for work that takes a while.
inline CollectionTree ManyFilesTree(int count) {
    CollectionTree tree = HeaderOnlyTree();
    AppendVolume(tree, "V");
    AppendFolder(tree, 2, "F");
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        AppendFile(tree, 3, "file " + number + ".mp3",
                   {{1024, 60, 4410, 1, 1, 3}, {"Title " + number, "Artist " + number, "", "", "", ""}});
    }
    return tree;
}

}  // namespace velmora::test
