/*
 * Tests CollectionTree, which keeps nodes as a flat pre-order sequence, each with a level and a
 * text, addressed by Position. Trees are built from dotted outlines and compared with Lines, so
 * every expectation reads as an outline. Checks cover navigation by position, the parent and child
 * index after edits, inserting and splicing whole trees, moving and deleting several subtrees,
 * shallow and deep sorting, text replacement with marks, and reclaiming the storage of replaced
 * texts.
 */
#include "core/CollectionTree.h"
#include "support/TreeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// Builds a tree from an outline: one node per entry, its level the number of leading dots.
CollectionTree Outline(const std::vector<std::string>& lines) {
    CollectionTree tree;
    for (const std::string& line : lines) {
        // The index of the first non-dot is the level, so "...a" gives level 3 and text "a".
        const std::size_t level = line.find_first_not_of('.');
        tree.Append(int(level), std::string_view(line).substr(level));
    }
    return tree;
}

using test::Lines;

// Positions: 0 H, 1 V1, 2 F1, 3 a, 4 b, 5 c, 6 V2, 7 d, 8 V3, 9 F2, 10 F3, 11 e. The tests below
// use these numbers.
const std::vector<std::string> kSample = {
    "H", ".V1", "..F1", "...a", "...b", "..c", ".V2", "..d", ".V3", "..F2", "...F3", "....e",
};

// SubtreeEnd is one past the last descendant: V1 spans 1 to 5, so it gives 6. NextSibling skips
// whole subtrees and gives kNoPosition for a last child (c at 5, V3 at 8) and for the root.
TEST(CollectionTreeTest, WalksByPosition) {
    const CollectionTree tree = Outline(kSample);
    ASSERT_EQ(tree.Count(), 12);
    EXPECT_EQ(tree.FirstChild(0), 1);
    EXPECT_EQ(tree.FirstChild(3), kNoPosition);
    EXPECT_EQ(tree.NextSibling(1), 6);
    EXPECT_EQ(tree.NextSibling(2), 5);
    EXPECT_EQ(tree.NextSibling(5), kNoPosition);
    EXPECT_EQ(tree.NextSibling(8), kNoPosition);
    EXPECT_EQ(tree.NextSibling(0), kNoPosition);
    EXPECT_EQ(tree.SubtreeEnd(1), 6);
    EXPECT_EQ(tree.SubtreeEnd(9), 12);
    EXPECT_EQ(tree.SubtreeEnd(0), 12);
    EXPECT_TRUE(tree.HasChildren(2));
    EXPECT_FALSE(tree.HasChildren(4));
    EXPECT_FALSE(tree.HasChildren(11));
}

TEST(CollectionTreeTest, ChildIndexFollowsChanges) {
    CollectionTree tree = Outline(kSample);
    EXPECT_EQ(tree.Parent(0), kNoPosition);
    EXPECT_EQ(tree.Parent(4), 2);
    EXPECT_EQ(tree.Parent(5), 1);
    EXPECT_EQ(tree.Parent(11), 10);
    EXPECT_EQ(tree.ChildCount(0), 3);
    EXPECT_EQ(tree.ChildCount(1), 2);
    EXPECT_EQ(tree.ChildCount(3), 0);
    // Rows count from 0. Any row outside the children, negative included, gives kNoPosition.
    EXPECT_EQ(tree.Child(0, 2), 8);
    EXPECT_EQ(tree.Child(0, 3), kNoPosition);
    EXPECT_EQ(tree.Child(0, -1), kNoPosition);
    EXPECT_EQ(tree.Row(8), 2);
    EXPECT_EQ(tree.Row(5), 1);

    // Removing V1's five nodes shifts later positions down by five: V3 moves from 8 to 3 and e
    // from 11 to 6, and the index must follow.
    tree.DeleteSubtree(1);  // V1 and everything below it
    EXPECT_EQ(tree.ChildCount(0), 2);
    EXPECT_EQ(tree.Child(0, 1), 3);
    EXPECT_EQ(tree.Parent(6), 5);
    EXPECT_EQ(tree.Row(3), 1);
    tree.AppendChild(3, "f");
    EXPECT_EQ(tree.ChildCount(3), 2);
    EXPECT_EQ(tree.Text(tree.Child(3, 1)), "f");
}

TEST(CollectionTreeTest, InsertsAppendsAndDeletes) {
    CollectionTree tree = Outline(kSample);
    // x goes after V1's last descendant, at 6. InsertBefore then makes V0 a sibling at V1's level,
    // so Child(0, 3) below is V3.
    EXPECT_EQ(tree.AppendChild(1, "x"), 6);
    EXPECT_EQ(tree.InsertBefore(1, "V0"), 1);
    tree.DeleteSubtree(tree.Child(0, 3));  // V3
    EXPECT_EQ(Lines(tree), (std::vector<std::string>{"H", ".V0", ".V1", "..F1", "...a", "...b", "..c",
                                                     "..x", ".V2", "..d"}));
    // Deleting the root removes every node.
    tree.DeleteSubtree(0);
    EXPECT_TRUE(tree.IsEmpty());
}

TEST(CollectionTreeTest, SplicesWholeTreesWithoutCopyingTheirTexts) {
    CollectionTree tree = Outline({"H", ".old", "..a"});
    CollectionTree volume = Outline({"new", ".F", "..b", ".c"});
    // Keeps the address of b's bytes. After the splice b sits at 3 with the same data pointer, so
    // its text storage moved rather than being copied.
    const char* movedText = volume.Text(2).data();
    EXPECT_EQ(tree.InsertBefore(1, std::move(volume)), 1);
    EXPECT_TRUE(volume.IsEmpty());
    EXPECT_EQ(tree.Text(3).data(), movedText);

    CollectionTree last = Outline({"last", ".z"});
    // 7 = H, the four spliced nodes and old's two, so last becomes the root's final child.
    EXPECT_EQ(tree.AppendChild(0, std::move(last)), 7);

    // Only the children of the imported root are taken. The root line itself, and the second
    // top-level line with its child, are dropped.
    CollectionTree imported = Outline({"other header", ".I1", "..i", ".I2", "dropped root", ".dropped"});
    tree.AppendChildren(0, std::move(imported));
    EXPECT_EQ(Lines(tree), (std::vector<std::string>{"H", ".new", "..F", "...b", "..c", ".old", "..a",
                                                     ".last", "..z", ".I1", "..i", ".I2"}));
    // Appending an empty tree adds nothing and returns kNoPosition.
    EXPECT_EQ(tree.AppendChild(0, CollectionTree()), kNoPosition);
}

TEST(CollectionTreeTest, MovesChildrenInEitherDirection) {
    CollectionTree forward = Outline({"H", ".A", "..a1", "...x", "..a2", ".B", "..b1", ".C"});
    // All of A's children move to the end of C's, in order, with levels shifted to their new
    // parent.
    forward.MoveChildren(1, 7);  // to a later node
    EXPECT_EQ(Lines(forward),
              (std::vector<std::string>{"H", ".A", ".B", "..b1", ".C", "..a1", "...x", "..a2"}));

    CollectionTree backward = Outline({"H", ".A", "..a1", ".B", "..b1", "...y", ".C"});
    backward.MoveChildren(3, 1);  // to an earlier node
    EXPECT_EQ(Lines(backward), (std::vector<std::string>{"H", ".A", "..a1", "..b1", "...y", ".B", ".C"}));

    CollectionTree deeper = Outline({"H", ".V", "..F", "...f1", "...f2", "..g"});
    // f1 and f2 rise from level 3 to level 2 and follow g, V's existing child.
    deeper.MoveChildren(2, 1);  // from a folder to its own volume, one level up
    EXPECT_EQ(Lines(deeper), (std::vector<std::string>{"H", ".V", "..F", "..g", "..f1", "..f2"}));

    CollectionTree empty = Outline({"H", ".A", ".B", "..b"});
    // A has no children, so nothing moves.
    empty.MoveChildren(1, 2);
    EXPECT_EQ(Lines(empty), (std::vector<std::string>{"H", ".A", ".B", "..b"}));
}

TEST(CollectionTreeTest, MovesAndDeletesSeveralSubtreesInOnePass) {
    CollectionTree tree = Outline({"H", ".A", "..a1", "...x", ".B", "..b1", ".C", "..c1", ".D", "..d1"});
    // Children move in tree order whatever order the list gives, so A's come before C's.
    tree.MoveChildren({6, 1}, 4);  // C and A into B, in tree order, from both sides of B
    EXPECT_EQ(Lines(tree), (std::vector<std::string>{"H", ".A", ".B", "..b1", "..a1", "...x", "..c1", ".C",
                                                     ".D", "..d1"}));
    // A at 1 and C at 7 are childless after the first move.
    tree.MoveChildren({1, 7}, 8);  // nothing to move
    tree.MoveChildren({8}, 2);     // into a node that ends the tree's middle
    EXPECT_EQ(Lines(tree), (std::vector<std::string>{"H", ".A", ".B", "..b1", "..a1", "...x", "..c1", "..d1",
                                                     ".C", ".D"}));

    // Positions refer to the tree before any deletion: 9 is D, 1 is A and 4 is a1 with x. List
    // order does not matter.
    tree.DeleteSubtrees({9, 1, 4});
    EXPECT_EQ(Lines(tree), (std::vector<std::string>{"H", ".B", "..b1", "..c1", "..d1", ".C"}));
    tree.DeleteSubtrees({});
    // Deleting the root leaves the tree empty.
    tree.DeleteSubtrees({0});
    EXPECT_TRUE(tree.IsEmpty());
}

TEST(CollectionTreeTest, SortsChildrenWithTheCallersOrder) {
    // Nodes with children first, then by name: the collection's sort.
    CollectionTree tree = Outline({"H", ".b", "..z", "...2", "...1", "..a", ".A", "..y", "..x"});
    const auto folderThenName = [&tree](Position a, Position b) {
        if (tree.HasChildren(a) != tree.HasChildren(b)) return tree.HasChildren(a);
        return tree.Text(a) < tree.Text(b);
    };
    // Copied from the same outline, so the shallow sort and the deep sort start from identical
    // trees.
    CollectionTree shallow = Outline(Lines(tree));
    // Only the root's children are reordered ("A" sorts before "b" by byte value). Deeper levels
    // keep their order.
    shallow.SortChildren(0, [&shallow](Position a, Position b) { return shallow.Text(a) < shallow.Text(b); });
    EXPECT_EQ(Lines(shallow), (std::vector<std::string>{"H", ".A", "..y", "..x", ".b", "..z", "...2", "...1", "..a"}));

    // Every level is sorted. Under b, z has children and comes before a; under z, 1 comes before
    // 2.
    tree.SortDescendants(0, folderThenName);
    EXPECT_EQ(Lines(tree), (std::vector<std::string>{"H", ".A", "..x", "..y", ".b", "..z", "...1", "...2", "..a"}));
}

TEST(CollectionTreeTest, SortingADeepChainNeedsNoRecursion) {
    CollectionTree tree;
    const int depth = 200000;
    for (int level = 0; level < depth; ++level) tree.Append(level, std::to_string(level));
    tree.Append(1, "second");
    // The sort is descending, so "second" > "1" moves the second child first, and the chain keeps
    // its full depth below it.
    tree.SortDescendants(0, [&tree](Position a, Position b) { return tree.Text(a) > tree.Text(b); });
    EXPECT_EQ(tree.Text(1), "second");
    EXPECT_EQ(tree.Text(2), "1");
    EXPECT_EQ(tree.Level(tree.Count() - 1), depth - 1);
}

TEST(CollectionTreeTest, TextsAndMarks) {
    CollectionTree tree = Outline({"H", ".volume"});
    tree.SetText(1, "v");  // shorter: in place
    EXPECT_EQ(tree.Text(1), "v");
    tree.SetText(1, "a much longer volume text");
    EXPECT_EQ(tree.Text(1), "a much longer volume text");
    // A view into the node's own text is accepted as the new text, and so is one into another
    // node's text.
    tree.SetText(1, tree.Text(1).substr(7));  // from its own bytes
    EXPECT_EQ(tree.Text(1), "longer volume text");
    tree.SetText(0, tree.Text(1));
    EXPECT_EQ(tree.Text(0), "longer volume text");

    EXPECT_FALSE(tree.IsMarked(1));
    tree.SetMarked(1, true);
    // Marking twice appends 0x1E only once, and clearing removes it.
    tree.SetMarked(1, true);
    EXPECT_EQ(tree.Text(1), "longer volume text\x1e");
    tree.SetMarked(1, false);
    EXPECT_EQ(tree.Text(1), "longer volume text");
}

TEST(CollectionTreeTest, ReplacedTextsAreReclaimed) {
    CollectionTree tree;
    tree.Append(0, "root");
    for (int i = 0; i < 1000; ++i) tree.Append(1, "volume " + std::to_string(i));
    // About 200 MB of texts, each replacing the one before; 20 MB live at any time.
    const std::string big(20000, 'x');
    for (int round = 0; round < 10; ++round) {
        for (Position p = 1; p < tree.Count(); ++p) tree.SetText(p, big + std::to_string(round * 10000 + p));
    }
    // The limit is 100 MiB (100 << 20), about five times the live texts, so the space of replaced
    // texts has to be reused or freed.
    EXPECT_LT(tree.TextBytesHeld(), std::size_t(100) << 20);
    // The last round is 9, so each node must hold 90000 + p. The root was never rewritten.
    for (Position p = 1; p < tree.Count(); ++p) ASSERT_EQ(tree.Text(p), big + std::to_string(90000 + p));
    EXPECT_EQ(tree.Text(0), "root");
}

}  // namespace
}  // namespace velmora
