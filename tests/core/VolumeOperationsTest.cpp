/*
 * Checks the operations that change whole volumes in a collection tree: deleting, merging,
 * sorting, relabelling and editing captions. It also checks finding where a volume's files live
 * among the mounted volumes. Trees come from the test builders, with position 0 holding the
 * header, whose totals deleting and merging must keep in step with the volumes. Results are read
 * back as indented names and decoded numbers.
 */
#include "core/VolumeOperations.h"

#include "core/RecordCodec.h"
#include "support/CollectionBuilder.h"
#include "support/FakeVolumeTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;

// Passed as the current day. Operations that change the collection write it into the fifth header
// number, and a merge also writes it into the new volume.
constexpr int kToday = 45000;

RecordNumberFields Numbers(const CollectionTree& tree, Position position) {
    RecordNumberFields numbers{};
    RecordNumbers(tree.Text(position), numbers);
    return numbers;
}

// Names in pre-order, one dot per level below the volumes.
std::vector<std::string> Names(const CollectionTree& tree) {
    std::vector<std::string> names;
    // Starts at 1 to skip the header; volumes are at level 1 and so get no dot.
    for (Position p = 1; p < tree.Count(); ++p) {
        names.push_back(std::string(std::size_t(tree.Level(p) - 1), '.') + std::string(RecordName(tree.Text(p))));
    }
    return names;
}

// A volume of `files` files of 100 KiB and 10 s each, in one folder.
void AppendVolumeOfFiles(CollectionTree& tree, const std::string& name, int files, std::int32_t serial = 7) {
    // The first four volume numbers are size, length, folder count and file count, and the serial
    // comes last. The folder repeats the first four totals.
    AppendVolume(tree, name, {100 * files, 10 * files, 1, files, 40000, serial});
    AppendFolder(tree, 2, name + " folder", {100 * files, 10 * files, 0, files});
    for (int i = 0; i < files; ++i) AppendFile(tree, 3, name + std::to_string(i) + ".mp3", {{100, 10, 4410, 1, 1, 3}, {}});
}

// Three volumes of 3, 5 and 4 files, the header in step.
CollectionTree ThreeVolumes() {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolumeOfFiles(tree, "A", 3);
    AppendVolumeOfFiles(tree, "B", 5);
    AppendVolumeOfFiles(tree, "C", 4);
    // Header totals for all three volumes: 1200 KiB, 120 s, 3 volumes and 12 files.
    tree.SetText(0, BuildHeaderRecord({1200, 120, 3, 12, 36526, 0}));
    return tree;
}

TEST(VolumeOperationsTest, DeletingVolumesKeepsTheHeaderInStep) {
    CollectionTree tree = ThreeVolumes();
    // Positions may come in any order. Removing A and C takes 700 KiB, 70 s, 2 volumes and 7 files
    // from the header, which leaves 500, 50, 1 and 5.
    DeleteVolumes(tree, {tree.Child(0, 2), tree.Child(0, 0)}, kToday);
    EXPECT_EQ(Names(tree), (std::vector<std::string>{"B", ".B folder", "..B0.mp3", "..B1.mp3", "..B2.mp3",
                                                     "..B3.mp3", "..B4.mp3"}));
    EXPECT_EQ(Numbers(tree, 0), (RecordNumberFields{500, 50, 1, 5, kToday, 0}));

    // Deleting the last volume leaves only the header, with every total zero.
    DeleteVolumes(tree, {1}, kToday);
    EXPECT_EQ(tree.Count(), 1);
    EXPECT_EQ(Numbers(tree, 0), (RecordNumberFields{0, 0, 0, 0, kToday, 0}));
}

TEST(VolumeOperationsTest, DeletingNeverLeavesNegativeTotals) {
    CollectionTree tree = ThreeVolumes();
    tree.SetText(0, BuildHeaderRecord({10, 20, 0, 1, 36526, 0}));  // a header out of step
    // Deleting B would take 500 and 50 from totals of 10 and 20; each total stops at zero instead.
    DeleteVolumes(tree, {tree.Child(0, 1)}, kToday);
    EXPECT_EQ(Numbers(tree, 0), (RecordNumberFields{0, 0, 0, 0, kToday, 0}));
}

TEST(VolumeOperationsTest, MergingMakesOneLastVolumeOfTheirContents) {
    CollectionTree tree = ThreeVolumes();
    tree.SetMarked(tree.Child(0, 2), true);
    // The merged volumes are removed, and a new volume called "Volume" is appended after the rest.
    // It holds their folders in collection order, A before C, whatever order the positions came
    // in. Its totals are 300 + 400 KiB, 2 folders and 7 files, and it is marked since C was. The
    // header keeps its sums but counts one volume fewer.
    const Position merged = MergeVolumes(tree, {tree.Child(0, 2), tree.Child(0, 0)}, "Volume", kToday);
    EXPECT_EQ(Names(tree),
              (std::vector<std::string>{"B", ".B folder", "..B0.mp3", "..B1.mp3", "..B2.mp3", "..B3.mp3", "..B4.mp3",
                                        "Volume", ".A folder", "..A0.mp3", "..A1.mp3", "..A2.mp3", ".C folder",
                                        "..C0.mp3", "..C1.mp3", "..C2.mp3", "..C3.mp3"}));
    ASSERT_EQ(merged, tree.Child(0, 1));
    EXPECT_EQ(Numbers(tree, merged), (RecordNumberFields{700, 70, 2, 7, kToday, 0}));
    EXPECT_TRUE(tree.IsMarked(merged));
    EXPECT_EQ(Numbers(tree, 0), (RecordNumberFields{1200, 120, 2, 12, kToday, 0}));

    // Merging B alone moves its contents to the end under the new name, so the earlier merged
    // volume becomes first. An unmarked source gives an unmarked result.
    const Position unmarked = MergeVolumes(tree, {tree.Child(0, 0)}, "Volume", kToday);
    EXPECT_FALSE(tree.IsMarked(unmarked));
    EXPECT_EQ(Names(tree).back(), "..B4.mp3");
    EXPECT_EQ(RecordName(tree.Text(tree.Child(0, 0))), "Volume");
}

TEST(VolumeOperationsTest, SortingPutsFoldersFirstThenNamesInLocaleOrder) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "b");
    AppendFile(tree, 2, "a.mp3");
    AppendFolder(tree, 2, "z");
    AppendFile(tree, 3, "Y.mp3");
    AppendFile(tree, 3, "x.mp3");
    AppendVolume(tree, "A");
    AppendFolder(tree, 2, "Emma");
    AppendFile(tree, 3, "2.mp3");
    AppendFolder(tree, 2, "eMMa");  // equal names keep their order
    AppendFile(tree, 3, "3.mp3");
    AppendFolder(tree, 2, "Emil");
    AppendFile(tree, 3, "1.mp3");
    // Within each parent, folders come before files, and names then compare case-insensitively in
    // the locale's order. Volumes are sorted too, so A comes before b.
    SortCollection(tree);
    EXPECT_EQ(Names(tree), (std::vector<std::string>{"A", ".Emil", "..1.mp3", ".Emma", "..2.mp3", ".eMMa", "..3.mp3",
                                                     "b", ".z", "..x.mp3", "..Y.mp3", ".a.mp3"}));
}

TEST(VolumeOperationsTest, RelabellingKeepsThePathPart) {
    struct Case {
        const char* name;
        const char* typed;
        const char* expected;  // nullptr: unchanged
    };
    // Only the label before the first backslash is replaced. The typed text is trimmed and its
    // backslashes become spaces. An unchanged label after trimming gives nullopt, but a change of
    // case alone counts as a change.
    const Case cases[] = {
        {"D-ROCK\\Music", "My CD", "My CD\\Music"},
        {"D-ROCK\\Music\\Rock", "  Rock\\Pop ", "Rock Pop\\Music\\Rock"},
        {"D-ROCK", "New", "New"},
        {"D-ROCK\\Music", "D-ROCK", nullptr},
        {"D-ROCK\\Music", "D-ROCK  ", nullptr},
        {"D-ROCK\\Music", "d-rock", "d-rock\\Music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The label part is the text before the first backslash, or the whole name if there is
        // none.
        EXPECT_EQ(VolumeLabelPart(c.name), std::string(c.name).substr(0, std::string(c.name).find('\\')));
        const std::optional<std::string> renamed = RelabelledVolumeName(c.name, c.typed);
        if (c.expected) {
            EXPECT_EQ(renamed, std::optional<std::string>(c.expected));
        } else {
            EXPECT_EQ(renamed, std::nullopt);
        }
    }
}

TEST(VolumeOperationsTest, EditedCaptionsKeepHiddenExtensionsNumbersAndMarks) {
    const std::string file = Marked(BuildFileRecord("a.b.mp3", {100, 10, 4410, 1, 1, 3}, {"T", "", "", "", "", ""}));
    // With extensions hidden, the caption is trimmed and the old last extension re-appended: x
    // becomes x.mp3. Numbers, texts and mark are kept, and a blank caption gives nullopt. A name
    // without an extension, or a caption with extensions shown, replaces the whole name.
    const std::optional<std::string> hidden = RecordWithEditedCaption(file, " x ", true);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(*hidden, RenamedRecord(file, "x.mp3"));
    EXPECT_TRUE(IsMarked(*hidden));
    EXPECT_EQ(RecordName(*RecordWithEditedCaption(file, "x", false)), "x");
    EXPECT_EQ(RecordName(*RecordWithEditedCaption(BuildFileRecord("readme", {}, {}), "x", true)), "x");
    EXPECT_EQ(RecordWithEditedCaption(file, "  ", true), std::nullopt);
    EXPECT_EQ(RecordName(*RecordWithEditedCaption(BuildFolderRecord("Pop.Rock", {}), "Jazz", false)), "Jazz");
}

TEST(VolumeOperationsTest, FindsTheSourceOfAVolumeByItsSerialNumber) {
    test::FakeVolumeTable volumes;
    // Each mount is listed with its label and serial, or with nullopt when they cannot be read.
    volumes.Add({"/", "/dev/sda1", "ext4"}, VolumeInformation{"host", 1})
        .Add({"/media/cdrom", "/dev/sr0", "iso9660"}, std::nullopt)
        .Add({"/media/usb", "/dev/sdb1", "vfat"}, VolumeInformation{"STICK", -5});
    // The serial, the volume's sixth number, picks the mount. The path part after the label is
    // appended with backslashes turned into slashes, and the label itself is not compared, so
    // "Other" still finds the stick.
    EXPECT_EQ(FindVolumeSource(volumes, BuildVolumeRecord("STICK\\Music\\Rock", {1, 1, 1, 1, 1, -5})),
              std::optional<QByteArray>("/media/usb/Music/Rock"));
    EXPECT_EQ(FindVolumeSource(volumes, BuildVolumeRecord("Other", {1, 1, 1, 1, 1, -5})),
              std::optional<QByteArray>("/media/usb"));
    // Folder names the scan stored escaped lead back to the folder as the disk spells it.
    EXPECT_EQ(FindVolumeSource(volumes, BuildVolumeRecord("STICK\\Caf%E9\\AC%5CDC", {1, 1, 1, 1, 1, -5})),
              std::optional<QByteArray>("/media/usb/Caf\xE9/AC\\DC"));
    // No mount has serial 99, so there is no source.
    EXPECT_EQ(FindVolumeSource(volumes, BuildVolumeRecord("Gone\\Music", {1, 1, 1, 1, 1, 99})), std::nullopt);
}

}  // namespace
}  // namespace velmora
