/*
 * Checks name search over a small collection tree: splitting the search text into words, matching
 * every word against each node's name under the chosen scope and case rule, and reading names as
 * the browser shows them rather than as they are stored. Each case builds a tree with the support
 * builders, runs FindByName from a start position, and maps the returned positions back to names
 * through Names.
 */
#include "search/NameSearch.h"

#include "support/CollectionBuilder.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;

// Maps found positions to the names as stored in their records, so an escaped name appears in its
// stored form, such as "50%2520off.mp3".
std::vector<std::string> Names(const CollectionTree& tree, const std::vector<Position>& found) {
    std::vector<std::string> names;
    for (const Position p : found) names.emplace_back(RecordName(tree.Text(p)));
    return names;
}

TEST(NameSearchTest, SplitsWordsAndKeepsTheLastPieceInPlace99) {
    EXPECT_EQ(SplitSearchWords("  live   1999 "), (std::vector<std::string>{"live", "1999"}));
    EXPECT_TRUE(SplitSearchWords("   ").empty());
    std::string many;
    // Builds 120 words, "1" to "120", which is more than the split keeps.
    for (int i = 1; i <= 120; ++i) many += std::to_string(i) + ' ';
    const std::vector<std::string> words = SplitSearchWords(many);
    // The split keeps 99 words: the first 98 as typed, then the last word in the 99th place, so
    // index 97 is "98" and index 98 is "120".
    ASSERT_EQ(words.size(), 99u);
    EXPECT_EQ(words[97], "98");
    EXPECT_EQ(words[98], "120");
}

TEST(NameSearchTest, WordsCaseAndScopes) {
    CollectionTree tree = test::HeaderOnlyTree();
    // Positions follow append order after the header at 0: the volume is 1, the folder 2, the
    // three files 3 to 5, and the empty volume 6.
    AppendVolume(tree, "Live CD\\Music");
    AppendFolder(tree, 2, "1999 Live Show");
    AppendFile(tree, 3, "xabcx.mp3");
    AppendFile(tree, 3, "a*b?.mp3");
    AppendFile(tree, 3, "Ärger live.mp3");
    AppendVolume(tree, "Empty live");  // a volume left empty by a merge is no file

    struct Case {
        const char* text;
        SearchScope scope;
        bool matchCase;
        std::vector<std::string> names;
    };
    // Every word must occur somewhere in the name. "*" and "?" are plain characters, so "a?b"
    // finds nothing. Case folding also covers "Ä". Repeated words change nothing, and empty text
    // finds nothing.
    const Case cases[] = {
        {"live 1999", SearchScope::DirectoriesAndFiles, false, {"1999 Live Show"}},
        {"LIVE", SearchScope::DirectoriesAndFiles, false,
         {"Live CD\\Music", "1999 Live Show", "Ärger live.mp3", "Empty live"}},
        {"live", SearchScope::Files, false, {"Ärger live.mp3"}},
        {"live", SearchScope::Directories, false, {"Live CD\\Music", "1999 Live Show", "Empty live"}},
        {"Live", SearchScope::DirectoriesAndFiles, true, {"Live CD\\Music", "1999 Live Show"}},
        {"ABC", SearchScope::Files, false, {"xabcx.mp3"}},
        {"ABC", SearchScope::Files, true, {}},
        {"*", SearchScope::Files, false, {"a*b?.mp3"}},
        {"a?b", SearchScope::Files, false, {}},
        {"ärger", SearchScope::Files, false, {"Ärger live.mp3"}},
        {"mp3 mp3 x", SearchScope::Files, false, {"xabcx.mp3"}},
        {"", SearchScope::DirectoriesAndFiles, false, {}},
    };
    for (const Case& c : cases) {
        // Starting at 1 includes the first volume, which is why "Live CD\Music" can be found.
        const std::vector<Position> found = FindByName(tree, 1, {c.text, c.scope, c.matchCase});
        EXPECT_EQ(Names(tree, found), c.names) << c.text << " scope " << int(c.scope) << " case " << c.matchCase;
    }
    // From a later start, earlier nodes take no part.
    EXPECT_EQ(Names(tree, FindByName(tree, 6, {"live", SearchScope::DirectoriesAndFiles, false})),
              (std::vector<std::string>{"Empty live"}));
}

// Names are stored with escapes ("%XX") for what a record cannot hold; the search sees the names
// as the browser shows them.
TEST(NameSearchTest, MatchesNamesAsShownNotTheirStoredEscapes) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "Disc\\Music");
    AppendFolder(tree, 2, "AC%5CDC");    // AC\DC
    AppendFile(tree, 3, "50%2520off.mp3");  // 50%20off.mp3
    AppendFile(tree, 3, "lat%E9.mp3");      // lat, the byte E9, .mp3: shown with a replacement character
    AppendFile(tree, 3, "100% Hits.mp3");   // a "%" that starts no escape is stored as it is

    const char* const kReplacement = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        bool matchCase;
        std::vector<std::string> names;
    };
    // The stored "%2520" shows as "%20", so "%20" and "50%20off" match while "2520" does not. "E9"
    // and "5C" find nothing because they exist only in the escapes.
    const Case cases[] = {
        {"%20", false, {"50%2520off.mp3"}},
        {"50%20OFF", false, {"50%2520off.mp3"}},
        {"50%20off", true, {"50%2520off.mp3"}},
        {"2520", false, {}},
        {"E9", false, {}},
        {std::string("lat") + kReplacement, false, {"lat%E9.mp3"}},
        {"ac\\dc", false, {"AC%5CDC"}},
        {"5C", false, {}},
        {"% hits", false, {"100% Hits.mp3"}},
    };
    for (const Case& c : cases) {
        const NameQuery query{c.text, SearchScope::DirectoriesAndFiles, c.matchCase};
        EXPECT_EQ(Names(tree, FindByName(tree, 1, query)), c.names) << c.text << " case " << c.matchCase;
    }
}

TEST(NameSearchTest, OutOfRangeScopeSettingFallsBackToAll) {
    // A setting outside the known values gives DirectoriesAndFiles, the same as 0.
    EXPECT_EQ(ScopeFromSetting(2), SearchScope::Directories);
    EXPECT_EQ(ScopeFromSetting(0), SearchScope::DirectoriesAndFiles);
    EXPECT_EQ(ScopeFromSetting(200), SearchScope::DirectoriesAndFiles);
}

}  // namespace
}  // namespace velmora
