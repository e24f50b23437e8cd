// Legacy collection reader: any bytes are refused or give a well-formed tree with a header root
// and records for every node.
#include "core/CollectionFile.h"
#include "core/LegacyCollection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    LegacyCollection legacy;
    CollectionTree tree;
    if (!legacy.Read(CopyBytes({reinterpret_cast<const char*>(data), size})) || !legacy.Convert(tree)) return 0;
    if (tree.IsEmpty() || tree.Text(0).empty() || tree.Text(0).front() != '\x01') std::abort();
    for (Position p = 1; p < tree.Count(); ++p) {
        if (tree.Level(p) < 1 || tree.Level(p) > tree.Level(p - 1) + 1) std::abort();
        if (tree.Level(p) > LegacyCollection::kDeepestLevel + 1) std::abort();
    }
    WriteCollection(tree, [](std::string_view) { return true; });
    return 0;
}
