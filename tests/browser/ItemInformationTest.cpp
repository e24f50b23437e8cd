/*
 * Checks the rows of the information view for a single file record and for a folder or volume in a
 * tree. File rows show each tag text, or a disabled "Not present" when it is empty, and carry the
 * label message for the row. Folder rows cover every file below the position, nested folders
 * included. They show the first file's value, a disabled "Various" when the files disagree, or
 * "Not present" when the value is empty.
 */
#include "browser/ItemInformation.h"
#include "support/CollectionBuilder.h"
#include "support/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;

// "text" for an enabled row, "(text)" for a disabled one.
template <size_t N>
QStringList Shown(const std::array<InformationRow, N>& rows) {
    // Turns rows into plain strings so one comparison covers both text and enabled state. The
    // template length lets it take the six file rows and the seven folder rows alike.
    QStringList shown;
    for (const InformationRow& row : rows) shown << (row.enabled ? row.text : "(" + row.text + ")");
    return shown;
}

// Pairs six numbers and six texts into the builder's file fields.
test::FileFields File(RecordNumberFields numbers, RecordTextFields texts) { return {numbers, texts}; }

TEST(ItemInformationTest, FileRowsShowMissingTagsAsNotPresent) {
    // Rows follow the text order title, artist, album, track, year, comment, so index 1 is the
    // artist row.
    const std::string record = BuildFileRecord("a.mp3", {}, {"Song", "", "Album", "3", "", "c"});
    EXPECT_EQ(Shown(FileInformationRows(record)),
              QStringList({"Song", "(Not present)", "Album", "3", "(Not present)", "c"}));
    EXPECT_EQ(FileInformationRows(record)[1].labelMessage, Msg::Artist);
}

TEST(ItemInformationTest, FolderRowsShowTheFirstFilesValuesUnlessAnyFileDiffers) {
    CollectionTree tree = test::HeaderOnlyTree();
    const Position volume = AppendVolume(tree, "CD");
    const Position folder = AppendFolder(tree, 2, "Owls");
    // The second argument is the nesting level, so 2.mp3 at level 4 lies in Bonus inside Owls and
    // still counts for Owls.
    AppendFile(tree, 3, "1.mp3", File({100, 60, 4410, 2, 1, 3}, {"", "NIGHT OWLS", "Hoot", "1", "1999", ""}));
    AppendFolder(tree, 3, "Bonus");
    AppendFile(tree, 4, "2.mp3", File({100, 60, 2205, 2, 1, 3}, {"", "Night Owls", "Hoot", "2", "2001", ""}));
    AppendFile(tree, 3, "3.mp3", File({100, 60, 4410, 2, 1, 3}, {"", "night owls", "hoot", "3", "1999", ""}));
    const Position after = AppendFolder(tree, 2, "Other");
    AppendFile(tree, 3, "4.ogg", File({100, 60, 4410, 4, 20, 20}, {"", "Someone", "", "", "", "x"}));

    // Artist and album compare without case, so the first file's "NIGHT OWLS" and "Hoot" stand.
    // Years 1999 and 2001 differ, and no file has a comment. The nested file's 2205 differs from
    // 4410, which makes the sample rate Various.
    EXPECT_EQ(Shown(FolderInformationRows(tree, folder)),
              QStringList({"NIGHT OWLS", "Hoot", "(Various)", "(Not present)", "(Various)", "Joint stereo",
                           "MPEG 1 Layer 3"}));
    // The volume also covers Other's Ogg file, so every row disagrees somewhere.
    EXPECT_EQ(Shown(FolderInformationRows(tree, volume)),
              QStringList({"(Various)", "(Various)", "(Various)", "(Various)", "(Various)", "(Various)",
                           "(Various)"}));
    // With a single file under Other, each row shows that file's own value or "Not present".
    EXPECT_EQ(
        Shown(FolderInformationRows(tree, after)),
        QStringList({"Someone", "(Not present)", "(Not present)", "x", "44100 Hz", "Mono", "Ogg Vorbis"}));
}

TEST(ItemInformationTest, UnknownLayerShowsQuestionMarkAsType) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "CD");
    const Position folder = AppendFolder(tree, 2, "F");
    AppendFile(tree, 3, "1.mp3", File({100, 60, 4410, 1, 1, 0}, {}));
    AppendFile(tree, 3, "2.mp3", File({100, 60, 4410, 1, 1, 0}, {}));
    // Layer 0 yields "?" as the type text. Both files agree, so the row stays enabled.
    EXPECT_EQ(FolderInformationRows(tree, folder)[6].text, "?");
    EXPECT_TRUE(FolderInformationRows(tree, folder)[6].enabled);
}

}  // namespace
}  // namespace velmora
