/*
 * Checks FindDuplicates, which forms groups of nodes whose chosen keys (name, tag, properties) are
 * equal, and the texts shown for a group. The result is one flat list of positions in `members`,
 * cut into groups by `groupStarts` (each group's first index) and `GroupSize`. Groups come in key
 * order, and members within a group come in tree order. A query that compares nothing, or whose
 * keys are all unequal, gives no groups at all.
 */
#include "search/Duplicates.h"
#include "search/ResultTexts.h"

#include "support/CollectionBuilder.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;

// Turns the flat result back into one list of record names per group, reading each group's slice
// `[groupStarts[g], groupStarts[g] + GroupSize(g))` of `members`.
std::vector<std::vector<std::string>> Groups(const CollectionTree& tree, const DuplicateGroups& groups) {
    std::vector<std::vector<std::string>> names;
    for (std::size_t g = 0; g < groups.GroupCount(); ++g) {
        names.emplace_back();
        for (std::size_t i = groups.groupStarts[g]; i < groups.groupStarts[g] + groups.GroupSize(g); ++i)
            names.back().emplace_back(RecordName(tree.Text(groups.members[i])));
    }
    return names;
}

// The folder named "song.mp3" only joins the name group when folders are in scope. Name comparison
// folds only A to Z, so "Ärger.mp3" and "ärger.mp3" never group by name. They do group by
// properties, where both are 7 and 7.
TEST(DuplicatesTest, GroupsOfEqualKeysCaseOfAToZIgnored) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "CD");
    AppendFolder(tree, 2, "song.mp3");  // a folder named like the files
    AppendFile(tree, 3, "song.mp3", {{100, 60, 0, 0, 0, 0}, {"T", "A", "", "", "", ""}});
    AppendFolder(tree, 2, "B");
    // The duration -60 differs from the 60 of the other two song files, so the property case below
    // groups only the first and third of them.
    AppendFile(tree, 3, "SONG.MP3", {{100, -60, 0, 0, 0, 0}, {"t\x01", "A", "", "", "", ""}});
    AppendFolder(tree, 2, "C");
    AppendFile(tree, 3, "song.mp3", {{100, 60, 0, 0, 0, 0}, {"", "", "", "", "", ""}});
    AppendFile(tree, 3, "Ärger.mp3", {{7, 7, 0, 0, 0, 0}, {}});
    AppendFile(tree, 3, "ärger.mp3", {{7, 7, 0, 0, 0, 0}, {}});  // only A to Z fold
    AppendVolume(tree, "Empty");

    using Names = std::vector<std::vector<std::string>>;
    struct Case {
        DuplicateQuery query;
        Names groups;
    };
    const Case cases[] = {
        {{true, false, false, SearchScope::Files}, {{"song.mp3", "SONG.MP3", "song.mp3"}}},
        {{true, false, false, SearchScope::DirectoriesAndFiles}, {{"song.mp3", "song.mp3", "SONG.MP3", "song.mp3"}}},
        {{true, false, false, SearchScope::Directories}, {}},
        // Tag: empty artist or title never take part; "t\x01" is stored as "t ", no longer "T".
        {{false, true, false, SearchScope::DirectoriesAndFiles}, {}},
        // Property: the sign of the duration tells VBR from CBR.
        {{false, false, true, SearchScope::Files}, {{"Ärger.mp3", "ärger.mp3"}, {"song.mp3", "song.mp3"}}},
        {{false, false, false, SearchScope::Files}, {}},
    };
    // The streamed flags and scope name the failing case, since the expected groups alone would
    // not.
    for (const Case& c : cases) {
        EXPECT_EQ(Groups(tree, FindDuplicates(tree, 1, c.query)), c.groups)
            << c.query.compareName << c.query.compareTag << c.query.compareProperty << int(c.query.scope);
    }
}

// "b" has no partner and is dropped, so only one group is left: positions 2, 3 and 4 starting at
// index 0.
TEST(DuplicatesTest, ThreeEqualKeysThenADifferentOneLeaveTheThree) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "CD");
    for (const char* name : {"a", "A", "a", "b"}) AppendFile(tree, 2, name);
    const DuplicateGroups groups = FindDuplicates(tree, 1, {true, false, false, SearchScope::Files});
    EXPECT_EQ(groups.members, (std::vector<Position>{2, 3, 4}));
    EXPECT_EQ(groups.groupStarts, (std::vector<std::size_t>{0}));
}

TEST(DuplicatesTest, GroupsInKeyOrderMembersInTreeOrder) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "CD");
    // Folding A to Z gives the keys alpha, beta and zeta, which fix the group order. Inside each
    // group the original spellings stay in the order they were appended, and "x" is alone and
    // dropped.
    for (const char* name : {"zeta", "beta", "Alpha", "ZETA", "x", "alpha", "BETA", "Zeta"}) AppendFile(tree, 2, name);
    EXPECT_EQ(Groups(tree, FindDuplicates(tree, 1, {true, false, false, SearchScope::Files})),
              (std::vector<std::vector<std::string>>{{"Alpha", "alpha"}, {"beta", "BETA"}, {"zeta", "ZETA", "Zeta"}}));
}

TEST(DuplicatesTest, AFolderAndAFileOfEqualSizeAndDuration) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "CD");
    // The folder and the file carry the same 2048 and 3725, so with properties compared over
    // folders and files they form one group of two.
    AppendFolder(tree, 2, "Pop", {2048, 3725, 0, 1});
    AppendFile(tree, 3, "x.mp3", {{2048, 3725, 0, 0, 0, 0}, {"Title", "Artist", "", "", "", ""}});
    const DuplicateQuery query{false, false, true, SearchScope::DirectoriesAndFiles};
    const DuplicateGroups groups = FindDuplicates(tree, 1, query);
    ASSERT_EQ(groups.members.size(), 2u);
    const QString point = QLocale::system().decimalPoint();
    // 2048 is shown as 2.000 Mb, and 3725 s = 3600 + 120 + 5 is shown as 01:02:05. The decimal
    // point comes from the system locale, so the expectation is built with it rather than with a
    // fixed '.'.
    EXPECT_EQ(DuplicateGroupText(tree, groups.members[0], query), " 2" + point + "000 Mb,  01:02:05 H:M:S");
    const DuplicateQuery all{true, true, true, SearchScope::Files};
    EXPECT_EQ(DuplicateGroupText(tree, 3, all), "x.mp3, Artist - Title,  2" + point + "000 Mb,  01:02:05 H:M:S");
    EXPECT_EQ(EffectiveScope(all), SearchScope::Files);
}

}  // namespace
}  // namespace velmora
