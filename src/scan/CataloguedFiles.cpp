/*
 * Walks the nodes below a volume in collection order, hashing their relative levels and unmarked
 * texts. For CataloguedFiles the same walk also copies each file record into one string and keeps
 * an end offset per record. The constructor sizes both buffers in a first pass, so the shared walk
 * appends without regrowing.
 */
#include "scan/CataloguedFiles.h"

#include "core/RecordCodec.h"
#include "platform/StableHash.h"

namespace velmora {
namespace {

// Below a volume every node without children is a file.
bool IsFile(const CollectionTree& tree, Position node, Position end) {
    // A node has no children when it is followed by the subtree end or by a node at the same or a
    // higher level.
    return node + 1 == end || tree.Level(node + 1) <= tree.Level(node);
}

// Calls file(text) for every file record below the volume and returns the content hash.
template <typename FileVisitor>
std::uint64_t WalkContents(const CollectionTree& tree, Position volume, FileVisitor&& file) {
    std::uint64_t hash = 0;
    const int base = tree.Level(volume);
    const Position end = tree.SubtreeEnd(volume);
    for (Position node = volume + 1; node < end; ++node) {
        std::string_view text = tree.Text(node);
        // The mark is the text's last character, so a marked and an unmarked node hash alike.
        if (IsMarked(text)) text.remove_suffix(1);
        // Levels are taken relative to the volume, so the hash does not depend on where the volume
        // sits.
        const int level = tree.Level(node) - base;
        hash = CombineHashes(hash, StableHash(text, std::uint64_t(level)));
        if (IsFile(tree, node, end)) file(text);
    }
    return hash;
}

}  // namespace

std::uint64_t VolumeContentHash(const CollectionTree& tree, Position volume) {
    return WalkContents(tree, volume, [](std::string_view) {});
}

CataloguedFiles::CataloguedFiles(const CollectionTree& tree, Position volume) {
    std::size_t bytes = 0, files = 0;
    const Position end = tree.SubtreeEnd(volume);
    for (Position node = volume + 1; node < end; ++node) {
        if (!IsFile(tree, node, end)) continue;
        // Marked texts are counted with their mark, so the reserve may be one byte per marked file
        // more than needed.
        bytes += tree.Text(node).size();
        ++files;
    }
    texts_.reserve(bytes);
    ends_.reserve(files);
    hash_ = WalkContents(tree, volume, [this](std::string_view record) {
        texts_ += record;
        ends_.push_back(texts_.size());
    });
}

}  // namespace velmora
