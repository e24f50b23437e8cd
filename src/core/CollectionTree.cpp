/*
 * Holds the tree as a flat pre-order array of entries: a text pointer, a length and a level. The
 * texts live in a TextStore. HasChildren, FirstChild, NextSibling and SubtreeEnd work by scanning
 * levels. Parent, Row, ChildCount and Child use a ChildIndex that is built on first use and
 * dropped by ShapeChanged after every change of shape. liveBytes_ counts the text bytes still
 * referenced, so that CompactWhenWasteful can copy the live texts into a fresh store once dead
 * bytes pile up. Splices adopt the source's store instead of copying its texts.
 */
#include "core/CollectionTree.h"

#include "core/RecordCodec.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <mutex>

namespace velmora {
namespace {

// Dead text bytes (replaced texts, deleted nodes) are reclaimed once they outgrow the live ones
// by this much.
constexpr std::size_t kWasteAllowance = std::size_t(32) << 20;

}  // namespace

// Parent, row and children of every node, in compressed rows: the children of p are
// children[childrenStart[p]] .. children[childrenStart[p + 1] - 1].
struct CollectionTree::ChildIndex {
    // Parent of each node; kNoPosition for a top-level node.
    std::vector<Position, LargeAllocator<Position>> parent;
    // Position among the parent's children, or among the top-level nodes for those.
    std::vector<int, LargeAllocator<int>> row;
    // Count + 1 offsets into children, found as prefix sums of the child counts.
    std::vector<int, LargeAllocator<int>> childrenStart;
    std::vector<Position, LargeAllocator<Position>> children;
};

CollectionTree::CollectionTree() = default;
CollectionTree::~CollectionTree() = default;
// The index pointer is taken with exchange, so the source no longer refers to the index it gave
// away.
CollectionTree::CollectionTree(CollectionTree&& other) noexcept
    : entries_(std::move(other.entries_)),
      store_(std::move(other.store_)),
      liveBytes_(other.liveBytes_),
      index_(std::move(other.index_)),
      builtIndex_(other.builtIndex_.exchange(nullptr)) {}

CollectionTree& CollectionTree::operator=(CollectionTree&& other) noexcept {
    entries_ = std::move(other.entries_);
    store_ = std::move(other.store_);
    liveBytes_ = other.liveBytes_;
    index_ = std::move(other.index_);
    builtIndex_ = other.builtIndex_.exchange(nullptr);
    return *this;
}

std::string_view CollectionTree::Text(Position position) const {
    const Entry& entry = entries_[position];
    return {entry.text, entry.length};
}

void CollectionTree::SetText(Position position, std::string_view text) {
    Entry& entry = entries_[position];
    // A text that fits is written over the node's own bytes. A longer one goes to new storage, and
    // the old bytes become dead.
    if (text.size() <= entry.length) {
        // The old bytes belong to this node alone: overwrite them (text may overlap them).
        if (!text.empty()) std::memmove(entry.text, text.data(), text.size());
        // For example, a 10-byte text replaced by 4 bytes lowers liveBytes_ by 6; the 6 trailing
        // bytes stay dead until compaction.
        liveBytes_ -= entry.length - text.size();
    } else {
        assert(text.size() <= UINT32_MAX);
        entry.text = store_.Store(text);
        liveBytes_ += text.size() - entry.length;
    }
    entry.length = std::uint32_t(text.size());
    CompactWhenWasteful();
}

bool CollectionTree::IsMarked(Position position) const { return velmora::IsMarked(Text(position)); }

void CollectionTree::SetMarked(Position position, bool marked) {
    if (marked == IsMarked(position)) return;
    SetText(position, marked ? Marked(Text(position)) : Unmarked(Text(position)));
}

bool CollectionTree::HasChildren(Position position) const {
    // In pre-order, a node's first child, if any, is the very next entry and one level deeper.
    return position + 1 < Count() && entries_[position + 1].level > entries_[position].level;
}

Position CollectionTree::FirstChild(Position position) const {
    return HasChildren(position) ? position + 1 : kNoPosition;
}

Position CollectionTree::NextSibling(Position position) const {
    const Position end = SubtreeEnd(position);
    // The entry just past the subtree is a sibling only at the same level; a shallower one means
    // there are no more siblings.
    return end < Count() && entries_[end].level == entries_[position].level ? end : kNoPosition;
}

Position CollectionTree::SubtreeEnd(Position position) const {
    const std::uint32_t level = entries_[position].level;
    Position end = position + 1;
    while (end < Count() && entries_[end].level > level) ++end;
    return end;
}

Position CollectionTree::Parent(Position position) const { return Index().parent[position]; }

int CollectionTree::ChildCount(Position position) const {
    const ChildIndex& index = Index();
    return index.childrenStart[position + 1] - index.childrenStart[position];
}

Position CollectionTree::Child(Position parent, int row) const {
    if (row < 0 || row >= ChildCount(parent)) return kNoPosition;
    const ChildIndex& index = Index();
    return index.children[index.childrenStart[parent] + row];
}

int CollectionTree::Row(Position position) const { return Index().row[position]; }

const CollectionTree::ChildIndex& CollectionTree::Index() const {
    // This acquire load pairs with the release store below, so a reader that sees the pointer also
    // sees the finished index.
    if (const ChildIndex* built = builtIndex_.load(std::memory_order_acquire)) return *built;
    // Readers on two threads may both ask first; building is rare, so one lock serves all trees.
    static std::mutex building;
    const std::lock_guard lock(building);
    // Checked again under the lock, since another thread may have built the index while this one
    // waited.
    if (index_) return *index_;
    auto index = std::make_unique<ChildIndex>();
    const int count = Count();
    index->parent.resize(count);
    index->row.resize(count);
    index->childrenStart.assign(count + 1, 0);
    std::vector<Position> ancestorAt;  // the latest node of each level
    int roots = 0;
    for (Position p = 0; p < count; ++p) {
        const std::uint32_t level = entries_[p].level;
        ancestorAt.resize(level + 1);
        ancestorAt[level] = p;
        // In pre-order, a node's parent is the latest node one level up before it.
        const Position parent = level == 0 ? kNoPosition : ancestorAt[level - 1];
        index->parent[p] = parent;
        // Until the prefix sum below, childrenStart[parent + 1] counts the children seen so far,
        // so it gives each child its row. Top-level nodes use a counter of their own and never
        // enter children.
        index->row[p] = parent == kNoPosition ? roots++ : index->childrenStart[parent + 1]++;
    }
    // For example, nodes at levels 0, 1, 2, 1 give the counts [0, 2, 1, 0, 0], which become [0, 2,
    // 3, 3, 3]. Node 0's children then fill slots 0 and 1, and node 1's child fills slot 2.
    for (Position p = 0; p < count; ++p) index->childrenStart[p + 1] += index->childrenStart[p];
    index->children.resize(index->childrenStart[count]);
    for (Position p = 0; p < count; ++p) {
        const Position parent = index->parent[p];
        if (parent != kNoPosition) index->children[index->childrenStart[parent] + index->row[p]] = p;
    }
    index_ = std::move(index);
    builtIndex_.store(index_.get(), std::memory_order_release);
    return *index_;
}

Position CollectionTree::Append(int level, std::string_view text) {
    // The level may be at most one deeper than the last node, so that the pre-order array stays a
    // valid tree.
    assert(level >= 0 && (IsEmpty() ? level == 0 : level <= Level(Count() - 1) + 1));
    assert(text.size() <= UINT32_MAX);
    entries_.push_back({store_.Store(text), std::uint32_t(text.size()), std::uint32_t(level)});
    liveBytes_ += text.size();
    ShapeChanged();
    return Count() - 1;
}

Position CollectionTree::AppendChild(Position parent, std::string_view text) {
    // The child goes in after the parent's whole subtree, becoming its last child; the later
    // entries shift up.
    const Position at = SubtreeEnd(parent);
    const Entry entry{store_.Store(text), std::uint32_t(text.size()), entries_[parent].level + 1};
    entries_.insert(entries_.begin() + at, entry);
    liveBytes_ += text.size();
    ShapeChanged();
    return at;
}

Position CollectionTree::InsertBefore(Position sibling, std::string_view text) {
    const Entry entry{store_.Store(text), std::uint32_t(text.size()), entries_[sibling].level};
    entries_.insert(entries_.begin() + sibling, entry);
    liveBytes_ += text.size();
    ShapeChanged();
    return sibling;
}

Position CollectionTree::AppendChild(Position parent, CollectionTree&& subtree) {
    if (subtree.IsEmpty()) return kNoPosition;
    const Position at = SubtreeEnd(parent);
    // The subtree's root, at level 0, lands one level below the parent, and all its descendants
    // shift by the same amount.
    Splice(at, Level(parent) + 1, std::move(subtree), 0, subtree.SubtreeEnd(0));
    return at;
}

Position CollectionTree::InsertBefore(Position sibling, CollectionTree&& subtree) {
    if (subtree.IsEmpty()) return kNoPosition;
    Splice(sibling, Level(sibling), std::move(subtree), 0, subtree.SubtreeEnd(0));
    return sibling;
}

void CollectionTree::AppendChildren(Position parent, CollectionTree&& source) {
    if (source.IsEmpty()) return;
    // Only the source root's descendants are inserted. A source level-1 node lands at
    // Level(parent) + 1, becoming a last child of parent.
    Splice(SubtreeEnd(parent), Level(parent), std::move(source), 1, source.SubtreeEnd(0));
}

void CollectionTree::Splice(Position at, int levelShift, CollectionTree&& source, Position first,
                            Position last) {
    assert(&source != this);
    const auto inserted = entries_.insert(entries_.begin() + at, source.entries_.begin() + first,
                                          source.entries_.begin() + last);
    for (auto entry = inserted; entry != inserted + (last - first); ++entry) {
        entry->level += levelShift;
        liveBytes_ += entry->length;
    }
    // The inserted entries still point at the source's texts, so its store is adopted rather than
    // copied. The source is left empty.
    store_.Adopt(std::move(source.store_));
    source.Clear();
    ShapeChanged();
    CompactWhenWasteful();
}

void CollectionTree::DeleteSubtree(Position position) {
    const Position end = SubtreeEnd(position);
    // Only the live count drops; the bytes stay in the store until compaction.
    ReleaseTexts(position, end);
    entries_.erase(entries_.begin() + position, entries_.begin() + end);
    ShapeChanged();
    CompactWhenWasteful();
}

void CollectionTree::DeleteSubtrees(std::vector<Position> positions) {
    if (positions.empty()) return;
    std::sort(positions.begin(), positions.end());
    // Entries before the first deleted subtree stay where they are; each later run of kept entries
    // is copied down over the gaps.
    auto kept = entries_.begin() + positions.front();
    Position copied = positions.front();
    for (const Position position : positions) {
        // A position inside a subtree already deleted would lie before `copied`.
        assert(position >= copied);
        kept = std::copy(entries_.begin() + copied, entries_.begin() + position, kept);
        copied = SubtreeEnd(position);
        ReleaseTexts(position, copied);
    }
    kept = std::copy(entries_.begin() + copied, entries_.end(), kept);
    entries_.erase(kept, entries_.end());
    ShapeChanged();
    CompactWhenWasteful();
}

void CollectionTree::MoveChildren(std::vector<Position> from, Position to) {
    std::sort(from.begin(), from.end());
    const Position at = SubtreeEnd(to);
    std::vector<Entry, LargeAllocator<Entry>> moved;
    std::vector<Entry, LargeAllocator<Entry>> kept;
    kept.reserve(entries_.size());
    Position copied = 0;
    for (const Position parent : from) {
        // Parents must not be nested, and `to` must lie outside each parent's subtree, where `to`
        // equal to the parent also counts as inside.
        assert(parent >= copied && (to < parent || to >= SubtreeEnd(parent)));
        const Position end = SubtreeEnd(parent);
        // The children take the level of the children of `to`.
        const int levelShift = Level(to) - Level(parent);
        // The parent itself stays; only its descendants move.
        kept.insert(kept.end(), entries_.begin() + copied, entries_.begin() + parent + 1);
        for (Position p = parent + 1; p < end; ++p) {
            moved.push_back(entries_[p]);
            moved.back().level += levelShift;
        }
        copied = end;
    }
    kept.insert(kept.end(), entries_.begin() + copied, entries_.end());
    // `at` counted the moved nodes that lay before it.
    Position keptAt = at;
    for (const Position parent : from) {
        // For example, with at = 20 and a parent at 5 that has 3 descendants, those leave the part
        // before `at`, so they are put back at 17.
        if (parent < at) keptAt -= SubtreeEnd(parent) - parent - 1;
    }
    // The moved nodes become the last children of `to`, in ascending order of their old parents.
    kept.insert(kept.begin() + keptAt, moved.begin(), moved.end());
    entries_ = std::move(kept);
    ShapeChanged();
}

void CollectionTree::MoveChildren(Position from, Position to) { MoveChildren(std::vector<Position>{from}, to); }

void CollectionTree::SortChildren(Position parent, const Less& less) { SortSubtree(parent, less, false); }

void CollectionTree::SortDescendants(Position parent, const Less& less) {
    SortSubtree(parent, less, true);
}

// Lists the children of every node of the subtree, sorts the lists, and writes the subtree
// again in pre-order of the sorted lists: O(n log n) whatever the depth.
void CollectionTree::SortSubtree(Position parent, const Less& less, bool allLevels) {
    const Position end = SubtreeEnd(parent);
    const int size = end - parent;
    // Nodes are numbered from 0 at parent; node i has the children children[start[i]..start[i+1]).
    std::vector<int> start(size + 1, 0);
    std::vector<int> parentOf(size, -1);
    std::vector<int> ancestorAt;
    const std::uint32_t baseLevel = entries_[parent].level;
    for (int i = 1; i < size; ++i) {
        // Depths are counted from parent, so the parent's children have depth 1.
        const std::uint32_t depth = entries_[parent + i].level - baseLevel;
        ancestorAt.resize(depth + 1);
        ancestorAt[depth] = i;
        parentOf[i] = depth == 1 ? 0 : ancestorAt[depth - 1];
        ++start[parentOf[i] + 1];
    }
    for (int i = 0; i < size; ++i) start[i + 1] += start[i];
    std::vector<int> children(start[size]);
    // The next free slot of each node's child list.
    std::vector<int> filled(start.begin(), start.end() - 1);
    // The lists are filled in file order, so stable_sort keeps equal children in that order.
    for (int i = 1; i < size; ++i) children[filled[parentOf[i]]++] = i;

    // The comparison gets absolute positions in the unsorted tree, since entries_ stays untouched
    // until the copy below.
    const auto byLess = [&](int a, int b) { return less(parent + a, parent + b); };
    // Without allLevels, only node 0's list, the direct children of parent, is sorted; deeper
    // nodes keep their order.
    for (int i = 0; i < (allLevels ? size : 1); ++i) {
        if (start[i + 1] - start[i] > 1) {
            std::stable_sort(children.begin() + start[i], children.begin() + start[i + 1], byLess);
        }
    }

    std::vector<Entry, LargeAllocator<Entry>> sorted;
    sorted.reserve(size);
    // A depth-first walk over the sorted lists writes the subtree out again in pre-order.
    std::vector<std::pair<int, int>> stack{{0, start[0]}};  // node, its next child slot
    sorted.push_back(entries_[parent]);
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next == start[node + 1]) {
            stack.pop_back();
            continue;
        }
        const int child = children[next++];
        sorted.push_back(entries_[parent + child]);
        stack.emplace_back(child, start[child]);
    }
    // The subtree keeps its size, so the result is written back over the same range.
    std::copy(sorted.begin(), sorted.end(), entries_.begin() + parent);
    ShapeChanged();
}

void CollectionTree::Clear() {
    entries_.clear();
    store_.Clear();
    liveBytes_ = 0;
    ShapeChanged();
}

char* CollectionTree::TakeBuffer(TextBlock buffer, std::size_t size) {
    return store_.Adopt(std::move(buffer), size);
}

void CollectionTree::Reserve(int nodes) { entries_.reserve(std::size_t(std::max(nodes, 0))); }

void CollectionTree::AppendStored(int level, char* text, std::size_t length) {
    assert(level >= 0 && (IsEmpty() ? level == 0 : level <= Level(Count() - 1) + 1));
    // The text must point into bytes the store already holds, such as a buffer given through
    // TakeBuffer; it is not copied.
    entries_.push_back({text, std::uint32_t(length), std::uint32_t(level)});
    liveBytes_ += length;
    ShapeChanged();
}

void CollectionTree::ShapeChanged() {
    // The published pointer is cleared before the index is freed, and the next call of Index
    // builds a new one.
    builtIndex_.store(nullptr, std::memory_order_relaxed);
    index_.reset();
}

void CollectionTree::ReleaseTexts(Position first, Position last) {
    for (Position p = first; p < last; ++p) liveBytes_ -= entries_[p].length;
}

void CollectionTree::CompactWhenWasteful() {
    // For example, with 10 MiB live, the store may reach 2 × 10 + 32 = 52 MiB before it is
    // compacted.
    if (store_.Bytes() <= 2 * liveBytes_ + kWasteAllowance) return;
    TextStore compacted;
    compacted.Reserve(liveBytes_);
    // Only the texts that entries still reference are copied, so the dead bytes are left behind
    // with the old store.
    for (Entry& entry : entries_) entry.text = compacted.Store({entry.text, entry.length});
    store_ = std::move(compacted);
}

}  // namespace velmora
