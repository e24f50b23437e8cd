/*
 * Tests the line-based collection format. ParseCollection turns bytes into a CollectionTree plus a
 * completeness flag, and WriteCollection streams a tree back out through a block callback.
 * LooksLikeCollection judges a file by its first byte. Each node is one line whose level is its
 * count of leading tabs or blanks. The cases fix line-end handling, where reading stops and when
 * that makes the reading incomplete, how 8-bit text is converted, and that a written tree reads
 * back node for node.
 */
#include "core/CollectionFile.h"

#include "core/RecordCodec.h"
#include "support/TreeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using namespace std::string_literals;

using test::Lines;

// Gathers every block WriteCollection emits into one string. The sink always returns true, so
// writing never stops early, and the writer's own result is ignored.
std::string Written(const CollectionTree& tree) {
    std::string out;
    WriteCollection(tree, [&out](std::string_view block) {
        out.append(block);
        return true;
    });
    return out;
}

TEST(CollectionFileTest, ReadingRules) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> nodes;
        bool complete;
    };
    // Each case gives raw bytes, the expected outline (one dot per level) and the expected
    // completeness. In "H\n\tV\nX\n\tW\n", X is a second top-level line, so it and everything
    // after it are dropped while complete stays true. Only a jump of two levels clears complete,
    // and it does so even inside dropped text.
    const Case cases[] = {
        {"CR LF", "H\r\n\tV\r\n\t\tF\r\n\t\t\ta\r\n", {"H", ".V", "..F", "...a"}, true},
        {"LF only", "H\n\tV\n\t\tF\n\t\t\ta\n", {"H", ".V", "..F", "...a"}, true},
        {"CR only", "H\r\tV\r\t\tF\r\t\t\ta\r", {"H", ".V", "..F", "...a"}, true},
        {"mixed ends, last line without one", "H\r\tV\n\t\tF\r\n\t\t\ta", {"H", ".V", "..F", "...a"}, true},
        {"blanks and tabs both count", "H\n V\n\t F\n \t a\n", {"H", ".V", "..F", "...a"}, true},
        {"shallower lines are siblings of ancestors", "H\n\tV\n\t\tF\n\t\t\ta\n\tW\n\t\tb\n",
         {"H", ".V", "..F", "...a", ".W", "..b"}, true},
        {"root indentation is ignored", "\t\tH\n\tV\n", {"H", ".V"}, true},
        {"NUL ends the text", "H\n\tV\n\t\ta\0\n\t\tb\n"s, {"H", ".V", "..a"}, true},
        {"extra top-level line dropped", "H\n\tV\nX\n\tW\n", {"H", ".V"}, true},
        {"empty line ends the collection", "H\n\tV\n\n\tW\n", {"H", ".V"}, true},
        {"two levels deeper stops reading", "H\n\tV\n\t\ta\n\t\t\t\tdeep\n\t\tb\n", {"H", ".V", "..a"}, false},
        {"dropped lines are still checked", "H\n\tV\nX\n\t\tdeep\n", {"H", ".V"}, false},
        {"tabs inside a text stay", "H\n\tV\tW \n", {"H", ".V\tW "}, true},
        {"empty file", "", {}, true},
    };
    for (const Case& c : cases) {
        // The NUL case is built with the s suffix so the std::string keeps the bytes after the
        // embedded NUL, and the parser really sees them.
        const CollectionReading reading = ParseCollection(CopyBytes(c.text));
        EXPECT_EQ(Lines(reading.tree), c.nodes) << c.what;
        EXPECT_EQ(reading.complete, c.complete) << c.what;
    }
}

TEST(CollectionFileTest, EightBitFilesAreReadAsWindows1252) {
    // "Café" and the euro sign as an older 8-bit program wrote them.
    const CollectionReading reading = ParseCollection(CopyBytes("\x01H\r\n\tCaf\xe9 \x80\r\n"));
    // The header and one child come back, with the 8-bit bytes of the second line turned into
    // their UTF-8 forms: 0xE9 becomes C3 A9 and 0x80 becomes E2 82 AC.
    ASSERT_EQ(reading.tree.Count(), 2);
    EXPECT_EQ(reading.tree.Text(1), "Caf\xc3\xa9 \xe2\x82\xac");

    // Bytes that already form valid UTF-8 pass through unchanged instead of being converted a
    // second time.
    const CollectionReading utf8 = ParseCollection(CopyBytes("\x01H\r\n\tCaf\xc3\xa9\r\n"));
    EXPECT_EQ(utf8.tree.Text(1), "Caf\xc3\xa9");
}

// Builds a four-level tree with the record builders and compares exact bytes: the header
// unindented, then one tab per level and CR LF after every line.
TEST(CollectionFileTest, WritesEveryNodeAsOneIndentedLine) {
    CollectionTree tree;
    tree.Append(0, BuildHeaderRecord({4700, 293, 1, 1, 36526}));
    tree.Append(1, BuildVolumeRecord("MYCD\\Music", {4700, 293, 1, 1, 36526, 1234}));
    tree.Append(2, BuildFolderRecord("Pop", {4700, 293, 0, 1}));
    tree.Append(3, BuildFileRecord("a.mp3", {4700, 293, 4410, 2, 1, 3}, {"Song", "Band", "", "3", "1999", ""}));
    const std::string expected =
        "\x01" "4700\x02" "293\x03" "1\x04" "1\x05" "36526\x06\r\n"
        "\tMYCD\\Music\x01" "4700\x02" "293\x03" "1\x04" "1\x05" "36526\x06" "1234\x07\r\n"
        "\t\tPop\x01" "4700\x02" "293\x03" "0\x04" "1\x05\r\n"
        "\t\t\ta.mp3\x01" "4700\x02" "293\x03" "4410\x04" "2\x05" "1\x06" "3\x07"
        "\x15" "Song\x16" "Band\x17\x18" "3\x19" "1999\x1a\x1b\r\n";
    EXPECT_EQ(Written(tree), expected);
    // An empty tree produces no bytes at all, not even a line end.
    EXPECT_EQ(Written(CollectionTree()), "");

    // What the writer wrote reads back node for node.
    const CollectionReading reading = ParseCollection(CopyBytes(expected));
    EXPECT_TRUE(reading.complete);
    EXPECT_EQ(Lines(reading.tree), Lines(tree));
    // Writing the reread tree reproduces the same bytes, so parsing and writing undo each other
    // for this input.
    EXPECT_EQ(Written(reading.tree), expected);
}

TEST(CollectionFileTest, DeepTreesAndLargeOutputsAreWrittenWhole) {
    CollectionTree tree;
    tree.Append(0, "H");
    for (int level = 1; level <= 300; ++level) tree.Append(level, "deep");
    const std::string text(1000, 'x');
    // 3000 lines of 1000 bytes, about 3 MB, push the writer past a single block, after a chain 300
    // levels deep.
    for (int i = 0; i < 3000; ++i) tree.Append(1, text);  // several write blocks
    std::size_t blocks = 0;
    std::string out;
    EXPECT_TRUE(WriteCollection(tree, [&](std::string_view block) {
        ++blocks;
        out.append(block);
        return true;
    }));
    // Several blocks were handed out, and their concatenation must still parse complete into the
    // identical tree.
    EXPECT_GT(blocks, 1u);
    const CollectionReading reading = ParseCollection(CopyBytes(out));
    EXPECT_TRUE(reading.complete);
    EXPECT_EQ(Lines(reading.tree), Lines(tree));

    std::size_t calls = 0;
    // A sink that refuses its first block makes WriteCollection return false at once, with exactly
    // one call and no further blocks offered.
    EXPECT_FALSE(WriteCollection(tree, [&](std::string_view) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1u);
}

// Only input that starts directly with the 0x01 opening a header record passes. A leading tab,
// blank or line end, or empty input, is rejected.
TEST(CollectionFileTest, OnlyFilesBeginningWithTheHeaderLookLikeCollections) {
    EXPECT_TRUE(LooksLikeCollection(CopyBytes("\x01" "0\x02")));
    EXPECT_FALSE(LooksLikeCollection(CopyBytes("\t\x01" "0\x02")));
    EXPECT_FALSE(LooksLikeCollection(CopyBytes(" \x01")));
    EXPECT_FALSE(LooksLikeCollection(CopyBytes("\r\n\x01")));
    EXPECT_FALSE(LooksLikeCollection(CopyBytes("")));
}

}  // namespace
}  // namespace velmora
