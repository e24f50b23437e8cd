#pragma once

// The index of the instant search over a collection tree: per node a fixed entry of 28 bytes with
// the numbers a query compares and references to its folded texts, which lie in one contiguous
// store addressed by 32-bit offsets; artist, album and comment texts repeated from file to file
// are stored once. A name or title made of ASCII only is not copied: its folded form is the
// record's own text with the letters lowered, which the search reads in place.
//
// The index reads the tree while it is built and while it is searched: the tree must not change
// meanwhile, and an index is built anew after every change of the tree.

#include "core/CollectionTree.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

namespace velmora {

enum class IndexedKind : std::uint8_t { Header = 0, Volume = 1, Folder = 2, File = 3 };

struct IndexedNode {
    std::uint32_t name;   // TextRef
    std::uint32_t title;  // TextRef
    std::uint32_t tags;   // an entry of the tag table; 0: no artist, album or comment
    std::uint32_t sizeKiB;
    std::int32_t duration;  // N2: negative for a variable bit rate
    std::uint16_t bitrate;  // kbit/s as the browser shows it
    std::uint16_t sampleRate;  // N3, tens of hertz
    std::uint16_t year;        // the number the year text begins with; 0 without one
    std::uint8_t track;        // likewise for the track
    std::uint8_t flags;

    static constexpr std::uint8_t kKindMask = 3;
    static constexpr std::uint8_t kMarked = 4;
    static constexpr std::uint8_t kHasTag = 8;
    static constexpr int kModeShift = 4;  // N4, the channel mode, in the top four bits

    IndexedKind Kind() const { return IndexedKind(flags & kKindMask); }
    bool Marked() const { return flags & kMarked; }
    bool HasTag() const { return flags & kHasTag; }
    int ChannelMode() const { return flags >> kModeShift; }
};
static_assert(sizeof(IndexedNode) == 28);

// Where a folded text lies: an offset into the store, or kInRecord for an ASCII text that the
// search reads from the record itself. The empty text lies at the first offset.
inline constexpr std::uint32_t kInRecord = 0xFFFFFFFF;
inline constexpr std::uint32_t kEmptyText = 2;

struct IndexedTags {
    std::uint32_t artist, album, comment;  // offsets into the store
};

// What an index holds of each node: everything, or only its kind, name and mark, enough for a
// query that reads nothing else (built several times faster, for a single query).
enum class IndexContent { Everything, NamesOnly };

class SearchIndex {
public:
    // The index of every node of the tree; nothing when stopped first.
    static std::optional<SearchIndex> Build(const CollectionTree& tree, std::stop_token stop = {},
                                            IndexContent content = IndexContent::Everything);

    const CollectionTree& Tree() const { return *tree_; }
    // Different for every index built.
    std::uint64_t Generation() const { return generation_; }
    int Count() const { return int(nodes_.size()); }
    const IndexedNode& Node(Position position) const { return nodes_[std::size_t(position)]; }
    const IndexedTags& Tags(std::uint32_t entry) const { return tags_[entry]; }
    // A text of the store (not kInRecord).
    std::string_view Stored(std::uint32_t offset) const;
    // Bytes held by the index.
    std::size_t Bytes() const;

private:
    class Builder;

    const CollectionTree* tree_ = nullptr;
    std::uint64_t generation_ = 0;
    std::vector<IndexedNode> nodes_;
    std::vector<IndexedTags> tags_;
    std::vector<char> store_;  // texts, each after its length in two bytes
};

// The positions of a tree's levels 1 and deeper are the kinds: a volume, a folder (children), a
// file (none).
IndexedKind KindOf(const CollectionTree& tree, Position position);

}  // namespace velmora
