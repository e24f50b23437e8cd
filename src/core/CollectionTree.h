#pragma once

// The collection tree: an ordered tree of node texts (records, see RecordCodec.h) kept as one
// flat array in pre-order. A node is known by its position, its index in pre-order (the root
// is 0); its subtree is the contiguous range [position, SubtreeEnd(position)). The root is the
// header (level 0), its children are the volumes (level 1), deeper nodes are folders (with
// children) and files (leaves).
//
// Texts lie in large blocks owned by the tree (after reading a file, the file's own buffer).
// A view returned by Text() stays valid until the next change of the tree; positions stay valid
// until the next change of its shape (setting a text keeps them).
//
// One thread at a time may use a tree, reading included: the child index below is built on
// first use.

#include "core/LargeAllocation.h"
#include "core/TextStore.h"

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace velmora {

using Position = int;
inline constexpr Position kNoPosition = -1;

class CollectionTree {
public:
    CollectionTree();
    ~CollectionTree();
    CollectionTree(CollectionTree&& other) noexcept;
    CollectionTree& operator=(CollectionTree&& other) noexcept;
    CollectionTree(const CollectionTree&) = delete;
    CollectionTree& operator=(const CollectionTree&) = delete;

    int Count() const { return int(entries_.size()); }
    // Bytes held for the texts, replaced and deleted ones included until they are reclaimed.
    std::size_t TextBytesHeld() const { return store_.Bytes(); }
    bool IsEmpty() const { return entries_.empty(); }
    int Level(Position position) const { return int(entries_[position].level); }
    std::string_view Text(Position position) const;
    void SetText(Position position, std::string_view text);
    bool IsMarked(Position position) const;
    void SetMarked(Position position, bool marked);

    // Walks over the array: O(1) for FirstChild and HasChildren, O(subtree) for the others.
    bool HasChildren(Position position) const;
    Position FirstChild(Position position) const;
    Position NextSibling(Position position) const;
    Position SubtreeEnd(Position position) const;

    // O(1) through a child index that the first call after a change of shape builds in O(n).
    // The roots (level 0) have no parent; Row counts them among themselves. Like every const
    // member, safe from several threads at once while nothing changes the tree.
    Position Parent(Position position) const;
    // Builds the child index now: a reader on a worker does, so that the window thread finds it.
    void BuildChildIndex() const { Index(); }
    int ChildCount(Position position) const;
    Position Child(Position parent, int row) const;
    int Row(Position position) const;

    // Appends a node at the end of the pre-order, at most one level deeper than the last node
    // (level 0 for the first node). O(1): the way to build a tree, or a new volume, in order.
    Position Append(int level, std::string_view text);
    // A new last child of parent; O(size of the tree after it).
    Position AppendChild(Position parent, std::string_view text);
    // A new node just before `sibling`, at its level; O(size of the tree after it).
    Position InsertBefore(Position sibling, std::string_view text);

    // The first root of `subtree` with all its descendants, as the last child of parent or just
    // before `sibling`. The text blocks of `subtree` are taken over, not copied; it is left empty.
    // Returns the position of the inserted root (kNoPosition when `subtree` is empty).
    Position AppendChild(Position parent, CollectionTree&& subtree);
    Position InsertBefore(Position sibling, CollectionTree&& subtree);
    // Every child of the first root of `source`, with their subtrees, as last children of parent
    // (the import of a collection into another); source is left empty.
    void AppendChildren(Position parent, CollectionTree&& source);

    void DeleteSubtree(Position position);
    // Deletes every listed node with its subtree in one pass over the tree, O(size of the tree).
    // No listed node may lie in the subtree of another.
    void DeleteSubtrees(std::vector<Position> positions);
    // Moves the children of `from`, in order, to the end of the children of `to`, which must not
    // lie in the subtree of `from`.
    void MoveChildren(Position from, Position to);
    // The same for every listed node, in tree order, in one pass over the tree, O(size of the
    // tree). No listed node may lie in the subtree of another, nor `to` in the subtree of one.
    void MoveChildren(std::vector<Position> from, Position to);

    // Orders the children of parent by `less` (a stable sort); the positions handed to `less`
    // are those before the sort. SortDescendants does the same for every node of the subtree.
    using Less = std::function<bool(Position a, Position b)>;
    void SortChildren(Position parent, const Less& less);
    void SortDescendants(Position parent, const Less& less);

    void Clear();

    // For readers that build a tree over a buffer of their own without copying: the tree takes
    // the buffer over, and AppendStored adds a node whose text lies in it (as Append).
    char* TakeBuffer(TextBlock buffer, std::size_t size);
    // Room for this many nodes in all (a hint for readers; memory not yet used stays free).
    void Reserve(int nodes);
    void AppendStored(int level, char* text, std::size_t length);

private:
    struct Entry {
        char* text;
        std::uint32_t length;
        std::uint32_t level;
    };
    struct ChildIndex;

    void Splice(Position at, int levelShift, CollectionTree&& source, Position first, Position last);
    void SortSubtree(Position parent, const Less& less, bool allLevels);
    void ShapeChanged();
    void ReleaseTexts(Position first, Position last);
    void CompactWhenWasteful();
    const ChildIndex& Index() const;

    std::vector<Entry, LargeAllocator<Entry>> entries_;
    TextStore store_;
    std::size_t liveBytes_ = 0;
    mutable std::unique_ptr<ChildIndex> index_;
    mutable std::atomic<const ChildIndex*> builtIndex_{nullptr};  // index_, once it is complete
};

}  // namespace velmora
