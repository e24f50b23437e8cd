/*
 * Checks SetMarks on a small tree. The CD volume holds folder A (with Inner and a1, then a2) and
 * folder B (with b1), and a second volume holds one file. Marking a file marks every folder above
 * it up to its volume, and marking a folder or volume marks its whole subtree. Unmarking clears a
 * node and its subtree, and drops an ancestor's mark only when none of its children is still
 * marked.
 */
#include "browser/Marking.h"
#include "support/CollectionBuilder.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;

class MarkingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        volume_ = AppendVolume(tree_, "CD");
        folderA_ = AppendFolder(tree_, 2, "A");
        inner_ = AppendFolder(tree_, 3, "Inner");
        a1_ = AppendFile(tree_, 4, "a1.mp3");
        a2_ = AppendFile(tree_, 3, "a2.mp3");
        folderB_ = AppendFolder(tree_, 2, "B");
        b1_ = AppendFile(tree_, 3, "b1.mp3");
        other_ = AppendVolume(tree_, "Other");
        AppendFile(tree_, 2, "o.mp3");
    }

    // Gives one character per position from 1, skipping the header at 0, so "xxxx....." means the
    // volume, A, Inner and a1 are marked.
    std::string Marks() {
        std::string marks;
        for (Position p = 1; p < tree_.Count(); ++p) marks += tree_.IsMarked(p) ? 'x' : '.';
        return marks;
    }

    CollectionTree tree_ = test::HeaderOnlyTree();
    Position volume_, folderA_, inner_, a1_, a2_, folderB_, b1_, other_;
};

TEST_F(MarkingTest, MarkingAFileMarksItsFolderChainUpToTheVolume) {
    SetMarks(tree_, {a1_}, true);
    EXPECT_EQ(Marks(), "xxxx.....");
    // The mark is kept in the record text itself, whose last byte becomes 0x1E.
    EXPECT_EQ(tree_.Text(a1_).back(), '\x1e');
}

TEST_F(MarkingTest, UnmarkingKeepsAncestorsThatStillHaveAMarkedChild) {
    SetMarks(tree_, {a1_, a2_}, true);
    EXPECT_EQ(Marks(), "xxxxx....");
    SetMarks(tree_, {a1_}, false);
    // Unmarking a1 also clears Inner, which has no other child. A and the volume stay marked
    // through a2.
    EXPECT_EQ(Marks(), "xx..x....");  // Inner loses its mark, A keeps it for a2
    SetMarks(tree_, {a2_}, false);
    EXPECT_EQ(Marks(), ".........");
}

TEST_F(MarkingTest, MarkingAFolderMarksItsWholeSubtreeAndUnmarkingClearsIt) {
    SetMarks(tree_, {folderA_, folderB_}, true);
    // Marking both folders also marks their volume. Unmarking B leaves the volume marked through
    // A, and unmarking the volume clears everything below it.
    EXPECT_EQ(Marks(), "xxxxxxx..");
    SetMarks(tree_, {folderB_}, false);
    EXPECT_EQ(Marks(), "xxxxx....");
    SetMarks(tree_, {volume_}, false);
    EXPECT_EQ(Marks(), ".........");
    SetMarks(tree_, {other_}, true);
    EXPECT_EQ(Marks(), ".......xx");
}

TEST_F(MarkingTest, UnmarkingManySiblingsJudgesTheParentOnce) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "Big");
    const Position folder = AppendFolder(tree, 2, "F");
    std::vector<Position> files;
    for (int i = 0; i < 20000; ++i) files.push_back(AppendFile(tree, 3, "f" + std::to_string(i) + ".mp3"));
    SetMarks(tree, files, true);
    EXPECT_TRUE(tree.IsMarked(folder));
    files.pop_back();
    // Twenty thousand siblings are marked in one call and all but the last are unmarked in
    // another. The folder must stay marked through the one remaining file.
    SetMarks(tree, files, false);
    EXPECT_TRUE(tree.IsMarked(folder));  // its last file is still marked
    // Unmarking the last file clears both the folder and the volume at position 1.
    SetMarks(tree, {tree.Count() - 1}, false);
    EXPECT_FALSE(tree.IsMarked(folder));
    EXPECT_FALSE(tree.IsMarked(1));
}

}  // namespace
}  // namespace velmora
