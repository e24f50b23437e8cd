/*
 * Checks the import of the older text collection format. It is a block of tab-indented names, one
 * per node, followed by one semicolon-separated data line per node with the root first, then a
 * closing line that is not data. LegacyCollection::Read parses the bytes and Convert builds a
 * CollectionTree, whose records are compared with the RecordCodec builders. A refused input must
 * make one of the two steps return false.
 */
#include "core/LegacyCollection.h"

#include "core/RecordCodec.h"
#include "support/TreeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using test::Lines;

// Reads and converts; false when either step refuses the file.
bool Import(const std::string& text, CollectionTree& tree) {
    // The && runs Convert only after Read succeeded.
    LegacyCollection legacy;
    return legacy.Read(CopyBytes(text)) && legacy.Convert(tree);
}

TEST(LegacyCollectionTest, ConvertsEveryKindOfNode) {
    const std::string file =
        "MYCD\r\n"
        "\t Pop \r\n"
        "\t\ta.mp3\r\n"
        "\tb.mp3\r\n"
        "Loose\r\n"
        "100;200;0;3;4;36526\r\n"   // root
        "10;20;0;30;40;36000\r\n"   // MYCD: a volume
        "11;21;0;31;41;51\r\n"      // Pop: a folder
        "4700;293;-1;441;1;13\r\n"  // a.mp3: a file with a variable bit rate
        "5;6;0;2205;3;20\r\n"       // b.mp3
        "7;8;9;10;11;12\r\n"        // Loose: a childless top-level node is a file too
        "end of file\r\n";
    CollectionTree tree;
    ASSERT_TRUE(Import(file, tree));
    // A node with children becomes a volume at depth 1 and a folder below it; a childless node
    // becomes a file. The root, volumes and folders drop the third value. A volume gains a
    // trailing 0, and a folder also loses its last value. A file's numbers are rewritten, not
    // copied: 4700;293;-1;441;1;13 becomes 4700, -293, 4410, 2, 1, 3.
    EXPECT_EQ(Lines(tree), (std::vector<std::string>{
                               BuildHeaderRecord({100, 200, 3, 4, 36526}),
                               "." + BuildVolumeRecord("MYCD", {10, 20, 30, 40, 36000, 0}),
                               ".." + BuildFolderRecord("Pop", {11, 21, 31, 41}),
                               "..." + BuildFileRecord("a.mp3", {4700, -293, 4410, 2, 1, 3}, {}),
                               ".." + BuildFileRecord("b.mp3", {5, 6, 22050, 4, 2, 0}, {}),
                               "." + BuildFileRecord("Loose", {7, 8, 100, 12, 1, 2}, {}),
                           }));
}

TEST(LegacyCollectionTest, ShortDataLinesRepeatTheirFirstValue) {
    CollectionTree tree;
    // A short data line fills the missing middle values with its first one and keeps its last
    // value last. So 7;36526 reads as 7;7;7;7;7;36526, and the header becomes 7, 7, 7, 7, 36526.
    ASSERT_TRUE(Import("V\n\tf\n7;36526\n1;2;3;4;5;6\n2;3\nlast\n", tree));
    RecordNumberFields header{};
    RecordNumbers(tree.Text(0), header);
    EXPECT_EQ(header, (RecordNumberFields{7, 7, 7, 7, 36526, 0}));
    RecordNumberFields file{};
    RecordNumbers(tree.Text(2), file);
    EXPECT_EQ(file, (RecordNumberFields{2, 2, 20, 3, 0, 3}));
}

TEST(LegacyCollectionTest, DepthIsThePositionOfTheLastTab) {
    CollectionTree tree;
    // "x\ty" has its last tab at position 2: a child of the latest depth-1 node; after the
    // second volume, "\t\tlate" still hangs from that latest depth-1 node, "in" of A.
    const std::string file =
        "A\n\tin\nx\ty\nB\n\t\tlate\n"
        "1;1\n1;1\n1;1\n1;1\n1;1\n1;1\n"
        "last\n";
    ASSERT_TRUE(Import(file, tree));
    std::vector<std::string> names;
    for (Position p = 0; p < tree.Count(); ++p) {
        names.push_back(std::string(std::size_t(tree.Level(p)), '.') + std::string(RecordName(tree.Text(p))));
    }
    // The root sits at level 0 with an empty name. "x\ty" keeps only the text after its last tab.
    EXPECT_EQ(names, (std::vector<std::string>{"", ".A", "..in", "...y", "...late", ".B"}));
}

TEST(LegacyCollectionTest, RefusesFilesItCannotConvertFaithfully) {
    // 98 tabs put a node at level 99, the deepest accepted; 99 tabs are refused.
    const std::string deep99 = "V\n" + std::string(98, '\t') + "ok\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // Each file needs exactly one data line per node plus the root, followed by a non-data line.
    // Every value must be a plain integer that fits 32 bits. A record field can still overflow
    // after conversion even when the value read fits.
    const Case refused[] = {
        {"fewer data lines than nodes", "V\n\tf\n1;1\n1;1\nlast\n"},
        {"more data lines than nodes", "V\n\tf\n1;1\n1;1\n1;1\n1;1\nlast\n"},
        {"the last line is no data line", "V\n\tf\n1;1\n1;1\n1;1\n"},
        {"no data section", "V\n\tf\n"},
        {"empty file", ""},
        {"a value that is no integer", "V\n\tf\n1;1\n1;1\n1;-x\nlast\n"},
        {"an empty value", "V\n\tf\n1;1\n1;1\n1;;1\nlast\n"},
        {"a value beyond 32 bits", "V\n\tf\n1;1\n1;1\n1;99999999999\nlast\n"},
        {"a record field beyond 32 bits", "V\n\tf\n1;1\n1;1\n1;1;1;300000000;1;1\nlast\n"},
        {"a line without a parent", "\t\tV\n1;1\n1;1\nlast\n"},
        {"a line deeper than 98 levels", "V\n" + std::string(99, '\t') + "deep\n"},
    };
    for (const Case& c : refused) {
        CollectionTree tree;
        EXPECT_FALSE(Import(c.text, tree)) << c.what;
    }
    CollectionTree tree;
    std::string accepted = "V\n";
    for (int depth = 1; depth <= 98; ++depth) accepted += std::string(std::size_t(depth), '\t') + "d\n";
    // 100 data lines: the root, the volume V and the 98 nested nodes.
    for (int node = 0; node < 100; ++node) accepted += "1;1\n";
    EXPECT_TRUE(Import(accepted + "last\n", tree));
    EXPECT_EQ(tree.Level(tree.Count() - 1), 99);
}

TEST(LegacyCollectionTest, EightBitNamesAreReadAsWindows1252) {
    CollectionTree tree;
    ASSERT_TRUE(Import("Caf\xe9\n\t\x80.mp3\n1;1\n1;1\n1;1\nlast\n", tree));
    // Eight-bit names come back as UTF-8 after the bytes are read as Windows-1252.
    EXPECT_EQ(RecordName(tree.Text(1)), "Caf\xc3\xa9");
    EXPECT_EQ(RecordName(tree.Text(2)), "\xe2\x82\xac.mp3");
}

}  // namespace
}  // namespace velmora
