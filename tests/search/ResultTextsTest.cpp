/*
 * Checks how search results become text: the directory of a node under a path rule for the
 * collection or for a mounted drive, the column texts and sort numbers of result rows, which
 * columns a tag or property search shows, and the saved list files with their CRLF lines. The
 * fixture builds one volume whose name carries a subpath after the backslash, one folder, and
 * three files with set numbers and tags. The list-file writer is checked in a temporary folder.
 */
#include "search/ResultListFile.h"
#include "search/ResultTexts.h"

#include "support/CollectionBuilder.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;

class ResultTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = test::HeaderOnlyTree();
        // Node positions: volume 1, folder 2, cbr and vbr at 3 and 4 inside the folder, and root
        // at 5 directly in the volume.
        volume = AppendVolume(tree, "MYCD\\Music", {4700, 293, 1, 1, 36526, 1234});
        folder = AppendFolder(tree, 2, "Rock", {4700, 293, 0, 2});
        cbr = AppendFile(tree, 3, "a.b.mp3", {{2048, 205, 4410, 2, 1, 3}, {"Song", "Band", "", "5", "1999", ""}});
        vbr = AppendFile(tree, 3, "v.mp3", {{1152, -96, 2205, 4, 2, 3}, {}});
        root = AppendFile(tree, 2, "r.mp3", {{1, 0, 4410, 1, 1, 3}, {"", "", "", "10", "", ""}});
    }
    CollectionTree tree;
    Position volume = 0, folder = 0, cbr = 0, vbr = 0, root = 0;
    // Size texts use the system locale's decimal point, so the expected texts are built with it.
    const QString point = QLocale::system().decimalPoint();
};

TEST_F(ResultTextsTest, PathRuleInTheCollectionAndOnADrive) {
    PathRule collection;
    // In the collection, the volume shows only its name before the backslash, "MYCD", unless
    // fullPath adds the part after it. A volume has no directory of its own, so it gives "".
    EXPECT_EQ(NodeDirectory(tree, volume, collection), "");
    EXPECT_EQ(NodeDirectory(tree, cbr, collection), "MYCD\\Rock");
    EXPECT_EQ(NodeDirectory(tree, root, collection), "MYCD");
    collection.fullPath = true;
    EXPECT_EQ(NodeDirectory(tree, cbr, collection), "MYCD\\Music\\Rock");
    PathRule drive;
    // On a drive, the part of the volume name after the backslash becomes folders under driveRoot
    // with "/" separators, and the volume itself is the root. A root of "/" gives "/Music", not
    // "//Music".
    drive.driveRoot = "/media/E";
    EXPECT_EQ(NodeDirectory(tree, cbr, drive), "/media/E/Music/Rock");
    EXPECT_EQ(NodeDirectory(tree, volume, drive), "/media/E");
    drive.driveRoot = "/";
    EXPECT_EQ(NodeDirectory(tree, root, drive), "/Music");

    // Names stored in their escaped form are the folders on disk.
    const Position escaped = AppendFolder(tree, 2, "AC%5CDC%20", {1, 1, 0, 2});
    const Position inEscaped = AppendFile(tree, 3, "x.mp3", {{1, 1, 4410, 1, 1, 3}, {}});
    // The escapes are decoded once: "%5C" becomes a backslash inside the folder name and "%20" a
    // trailing blank.
    EXPECT_EQ(NodeDirectory(tree, inEscaped, drive), "/Music/AC\\DC ");
    EXPECT_EQ(NodeDirectory(tree, escaped, drive), "/Music");
    // In the collection they show as a file manager shows them.
    EXPECT_EQ(NodeDirectory(tree, inEscaped, collection), "MYCD\\Music\\AC\\DC ");
}

TEST_F(ResultTextsTest, RowTextsOfTheNameTagAndPropertyWindows) {
    // With false as the last argument, names drop their last extension, so "a.b.mp3" shows as
    // "a.b". The saved lists below, built with true, keep ".mp3".
    const ResultTexts texts(tree, PathRule{}, false);
    EXPECT_EQ(texts.Text(ResultColumn::Name, cbr), "a.b");
    EXPECT_EQ(texts.Text(ResultColumn::Name, folder), "Rock");
    // 2048 KiB shows as 2.00 Mb. Files show minutes and seconds (205 s is 03:25), and folders add
    // hours (293 s is 00:04:53).
    EXPECT_EQ(texts.Text(ResultColumn::Size, cbr), "2" + point + "00 Mb");
    EXPECT_EQ(texts.Text(ResultColumn::Duration, cbr), "03:25");
    EXPECT_EQ(texts.Text(ResultColumn::Duration, folder), "00:04:53");
    // 2048 KiB over 205 s is 2048 × 8.192 / 205 ≈ 81.8 kbit/s, shown snapped to 080. vbr's
    // negative duration marks VBR: 1152 × 8.192 / 96 ≈ 98.3 gives 098. The folder's 4700 KiB over
    // 293 s gives 131 with ABR.
    EXPECT_EQ(texts.Text(ResultColumn::BitRate, cbr), "080 Kbps CBR");  // 81 snapped
    EXPECT_EQ(texts.Text(ResultColumn::BitRate, vbr), "098 Kbps VBR");
    EXPECT_EQ(texts.Text(ResultColumn::BitRate, folder), "131 Kbps ABR");
    EXPECT_EQ(texts.Text(ResultColumn::BitRate, root), "000 Kbps CBR");
    EXPECT_EQ(texts.Text(ResultColumn::Track, cbr), "05");
    EXPECT_EQ(texts.Text(ResultColumn::Track, root), "10");
    // The stored rate 2205 is shown times ten.
    EXPECT_EQ(texts.Text(ResultColumn::SampleRate, vbr), "22050 Hz");
    EXPECT_EQ(texts.Text(ResultColumn::ChannelMode, vbr), "Mono");
    EXPECT_EQ(texts.Text(ResultColumn::Type, vbr), "MPEG 2 Layer 3");
    EXPECT_EQ(texts.Text(ResultColumn::ValidTag, cbr), "Present");
    EXPECT_EQ(texts.Text(ResultColumn::ValidTag, vbr), "Not present");
    EXPECT_EQ(texts.SortNumber(ResultColumn::BitRate, root), 0.0);  // no duration: no NaN
    EXPECT_EQ(texts.PathLine(cbr), "MYCD\\Rock\\a.b");
}

TEST_F(ResultTextsTest, ColumnsOfTheTermsInUse) {
    const auto kinds = [](const std::vector<ResultColumnSpec>& columns) {
        std::vector<ResultColumn> result;
        for (const ResultColumnSpec& c : columns) result.push_back(c.column);
        return result;
    };
    // A term is in use only if it has a non-blank character, so the " " in the last place adds no
    // column. The second place is the artist.
    EXPECT_EQ(kinds(TagResultColumns({"", "x", "", "", "", " "})),
              (std::vector<ResultColumn>{ResultColumn::Name, ResultColumn::Directory, ResultColumn::Artist}));
    // Slots come three to a term. Slot 12 is the in-use flag of the term at index 4, the layer,
    // which brings the Type column.
    PropertySlots layerOnly{};
    layerOnly[12] = 1;
    EXPECT_EQ(kinds(PropertyResultColumns(PropertyTerms(layerOnly))),
              (std::vector<ResultColumn>{ResultColumn::Name, ResultColumn::Directory, ResultColumn::Type}));
}

TEST_F(ResultTextsTest, SavedListsAndAFailedSaveKeepsTheOldFile) {
    const ResultTexts texts(tree, PathRule{}, true);
    // Name and tag lists use the collection directory without the volume's subpath, with full file
    // names because these texts were built with true.
    EXPECT_EQ(NameListFile("rock song", true, texts, {cbr, root}),
              "Found: Name\r\n\r\nText: rock song\r\nMatch case: Yes\r\n\r\nMYCD\\Rock\\a.b.mp3\r\nMYCD\\r.mp3\r\n");
    EXPECT_EQ(TagListFile({"", "band", "", "", "", ""}, texts, {cbr}),
              "Found: Tag: 1\r\n\r\nArtist: band\r\n\r\nMYCD\\Rock\\a.b.mp3\r\n");
    EXPECT_EQ(PropertyListFile(PropertyTerms(DefaultPropertySlots()), texts, {vbr}),
              "Found: Property: 1\r\n\r\nBit rate: < 128 Kbps\r\nSample rate: < 44100 Hz\r\nChannel mode: Mono\r\n"
              "MPEG version: > 1\r\nMPEG layer: < 3\r\n\r\nMYCD\\Rock\\v.mp3\r\n");
    // One group, starting at member 0, holds both files. The duplicates list is headed by the
    // first member's name and gives full collection paths including "\Music".
    DuplicateGroups groups;
    groups.members = {cbr, vbr};
    groups.groupStarts = {0};
    EXPECT_EQ(DuplicateListFile(tree, groups, {true, false, false, SearchScope::Files}, {}),
              "Found: Duplicates: 2\r\n\r\na.b.mp3\r\nMYCD\\Music\\Rock\\a.b.mp3\r\nMYCD\\Music\\Rock\\v.mp3\r\n");
    // A drive search lists the files' paths on disk.
    const Position escaped = AppendFile(tree, 2, "%2541 %5C.mp3", {{1, 1, 4410, 1, 1, 3}, {}});
    groups.members = {cbr, escaped};
    EXPECT_EQ(DuplicateListFile(tree, groups, {true, false, false, SearchScope::Files}, "/media/E"),
              "Found: Duplicates: 2\r\n\r\na.b.mp3\r\n/media/E/Music/Rock/a.b.mp3\r\n/media/E/Music/%41 \\.mp3\r\n");

    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    ASSERT_TRUE(WriteResultListFile(path, "old\r\n"));
    // Writing into a folder that does not exist returns false, and the file written earlier still
    // reads "old\r\n".
    EXPECT_FALSE(WriteResultListFile(dir.filePath("missing/list.txt"), "new"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old\r\n");
}

}  // namespace
}  // namespace velmora
