/*
 * Checks instant search over a SearchIndex built from a small hand-made collection.
 * `InstantQuery::Parse` turns text into either a query or a QueryError carrying a character
 * position, and `RunInstantQuery` gives the matching positions in tree order.
 * `InstantSearch::Search` reports whether it could narrow its previous result, and its rows must
 * always equal a fresh query's. Names are compared as `DisplayedName` shows them, so the stored
 * "AC%5CDC" is found as "AC\DC". Index builds and queries also take a stop token and then give
 * nothing.
 */
#include "search/InstantSearch.h"

#include "browser/BrowserTexts.h"
#include "support/CollectionBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;
using test::FileFields;

// Two volumes: one with a folder of two MP3 files (the second VBR and marked) and a folder with an
// escaped name holding an Ogg and a WAV file without tags; one left empty.
CollectionTree HandMadeTree() {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "Archive\\Music");
    AppendFolder(tree, 2, "Björk");
    AppendFolder(tree, 3, "1997 - Homogenic");
    AppendFile(tree, 4, "01 - Hunter.mp3",
               FileFields{{4096, 256, 4410, 2, 1, 3}, {"Hunter", "Björk", "Homogenic", "1", "1997", ""}});
    // The position is kept so the file can be marked, which makes it the only hit for marked:yes.
    // Its duration -305 is what vbr:yes finds, and duration:0:05:05 (5*60+5 = 305) finds it too.
    const Position joga = AppendFile(
        tree, 4, "02 - Jóga.MP3", FileFields{{5000, -305, 4410, 1, 1, 3}, {"Jóga", "Björk", "Homogenic", "2", "1997", "Live"}});
    tree.SetMarked(joga, true);
    // Stored escaped, searched as shown: "ac\dc" finds this folder while "%5c" finds nothing.
    AppendFolder(tree, 2, "AC%5CDC");
    AppendFile(tree, 3, "Thunder.ogg", FileFields{{2000, 120, 2205, 4, 20, 20}, {"Thunderstruck", "AC/DC", "", "", "1990", ""}});
    // The empty tag list makes this the only file that tag:no finds. Its 10240 is exactly what
    // size:>=10mb matches, and size:>10mb does not.
    AppendFile(tree, 3, "Straße.wav", FileFields{{10240, 60, 4410, 3, 9, 16}, {}});
    AppendVolume(tree, "Empty Live");
    return tree;
}

std::vector<std::string> Shown(const CollectionTree& tree, const std::vector<Position>& rows) {
    std::vector<std::string> names;
    // Maps result positions to the names a user sees, so the expectations read as displayed names
    // rather than positions.
    for (const Position p : rows) names.push_back(DisplayedName(RecordName(tree.Text(p))).toStdString());
    return names;
}

// A parse error is reported as a test failure and gives no rows. Without a stop token the search
// is expected to give a value, so `value()` is taken directly.
std::vector<Position> Found(const SearchIndex& index, const std::string& text, bool matchCase = false) {
    std::variant<InstantQuery, QueryError> query = InstantQuery::Parse(text, matchCase);
    if (const QueryError* error = std::get_if<QueryError>(&query)) {
        ADD_FAILURE() << text << ": " << error->Text();
        return {};
    }
    return RunInstantQuery(index, std::get<InstantQuery>(query)).value();
}

using Names = std::vector<std::string>;

TEST(InstantSearchTest, QueriesFindTheRightNodes) {
    const CollectionTree tree = HandMadeTree();
    const SearchIndex index = SearchIndex::Build(tree).value();
    const Names homogenic = {"01 - Hunter.mp3", "02 - Jóga.MP3"};
    struct Case {
        const char* query;
        bool matchCase;
        Names names;
    };
    // Expected names are listed in tree order. path: matches nodes below the named folder, not the
    // folder itself. Range bounds are inclusive, and 1991.. includes only 1997. ext: needs the
    // whole extension. Lowercase "or" is just a third word, so that query needs all three words.
    const Case cases[] = {
        // Words in the name as shown, case and accents ignored unless case is to match.
        {"bjork", false, {"Björk"}},
        {"BJÖRK", false, {"Björk"}},
        {"bjork", true, {}},
        {"Björk", true, {"Björk"}},
        {"HUNTER", false, {"01 - Hunter.mp3"}},
        {"hunter", true, {}},
        {"JOGA", false, {"02 - Jóga.MP3"}},
        {"hunter 01", false, {"01 - Hunter.mp3"}},
        {"strasse", false, {"Straße.wav"}},
        {"archive", false, {"Archive\\Music"}},
        {"ac\\dc", false, {"AC\\DC"}},
        {"AC\\DC", true, {"AC\\DC"}},
        {"%5c", false, {}},
        {"- hunter", false, {"01 - Hunter.mp3"}},
        // Phrases as written.
        {"\"01 - hun\"", false, {"01 - Hunter.mp3"}},
        {"\"hunter 01\"", false, {}},
        // Text fields.
        {"artist:bjork", false, homogenic},
        {"artist:\"ac/dc\"", false, {"Thunder.ogg"}},
        {"title:jo", false, {"02 - Jóga.MP3"}},
        {"title:Jó", true, {"02 - Jóga.MP3"}},
        {"title:jó", true, {}},
        {"album:HOMO", false, homogenic},
        {"comment:live", false, {"02 - Jóga.MP3"}},
        {"name:straße", false, {"Straße.wav"}},
        {"path:homogenic", false, homogenic},
        {"path:bjork", false, {"1997 - Homogenic", "01 - Hunter.mp3", "02 - Jóga.MP3"}},
        {"path:bjork\\1997", false, homogenic},
        {"vol:empty", false, {"Empty Live"}},
        {"vol:music is:folder", false, {"Björk", "1997 - Homogenic", "AC\\DC"}},
        {"ext:mp3", false, homogenic},
        {"ext:.OGG", false, {"Thunder.ogg"}},
        {"ext:og", false, {}},
        // Numbers and ranges, at their bounds.
        {"year:1990..1997", false, {"01 - Hunter.mp3", "02 - Jóga.MP3", "Thunder.ogg"}},
        {"year:<1997", false, {"Thunder.ogg"}},
        {"year:>=1997", false, homogenic},
        {"year:>1997", false, {}},
        {"year:1991..", false, homogenic},
        {"year:..1990", false, {"Thunder.ogg"}},
        {"track:2", false, {"02 - Jóga.MP3"}},
        {"is:file bitrate:<130", false, {"01 - Hunter.mp3"}},
        {"is:file bitrate:128", false, {"01 - Hunter.mp3"}},
        {"is:file bitrate:134..136", false, {"02 - Jóga.MP3", "Thunder.ogg"}},
        {"is:file bitrate:>=706", false, {"Straße.wav"}},
        {"samplerate:44100", false, {"01 - Hunter.mp3", "02 - Jóga.MP3", "Straße.wav"}},
        {"samplerate:<22050", false, {}},
        {"samplerate:<=22050", false, {"Thunder.ogg"}},
        {"size:>=10mb", false, {"Straße.wav"}},
        {"size:>10mb", false, {}},
        {"size:4mb", false, {"01 - Hunter.mp3"}},
        {"size:2000kb", false, {"Thunder.ogg"}},
        {"size:4194304b", false, {"01 - Hunter.mp3"}},
        {"duration:>4:00", false, homogenic},
        {"duration:1:00", false, {"Straße.wav"}},
        {"duration:0:05:05", false, {"02 - Jóga.MP3"}},
        {"is:file duration:..120", false, {"Thunder.ogg", "Straße.wav"}},
        // Choices.
        {"mode:mono", false, {"Thunder.ogg"}},
        {"mode:dual", false, {"Straße.wav"}},
        {"mode:joint|stereo", false, homogenic},
        {"vbr:yes", false, {"02 - Jóga.MP3"}},
        {"vbr:no", false, {"01 - Hunter.mp3", "Thunder.ogg", "Straße.wav"}},
        {"tag:no", false, {"Straße.wav"}},
        {"tag:yes", false, {"01 - Hunter.mp3", "02 - Jóga.MP3", "Thunder.ogg"}},
        {"is:volume", false, {"Archive\\Music", "Empty Live"}},
        {"marked:yes", false, {"02 - Jóga.MP3"}},
        // Exclusion, either, grouping.
        {"-mp3 is:file", false, {"Thunder.ogg", "Straße.wav"}},
        {"hunter | thunder", false, {"01 - Hunter.mp3", "Thunder.ogg"}},
        {"hunter OR thunder", false, {"01 - Hunter.mp3", "Thunder.ogg"}},
        {"hunter or thunder", false, {}},
        {"(hunter | jóga) -vbr:yes", false, {"01 - Hunter.mp3"}},
        {"-(is:file | is:folder)", false, {"Archive\\Music", "Empty Live"}},
        {"is:file -\"01 -\"", false, {"02 - Jóga.MP3", "Thunder.ogg", "Straße.wav"}},
    };
    // A query that reads names, paths, kinds and marks only finds the same with an index of names.
    const SearchIndex names = SearchIndex::Build(tree, {}, IndexContent::NamesOnly).value();
    // Each query is run against the full index. Queries that read no record fields must also give
    // the same rows from an index of names only.
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(tree, Found(index, c.query, c.matchCase)), c.names) << c.query << (c.matchCase ? " (case)" : "");
        if (!std::get<InstantQuery>(InstantQuery::Parse(c.query, c.matchCase)).UsesRecordFields()) {
            EXPECT_EQ(Shown(tree, Found(names, c.query, c.matchCase)), c.names) << c.query << " (names only)";
        }
    }
}

TEST(InstantSearchTest, MalformedQueriesNameThePosition) {
    struct Case {
        const char* query;
        int position;
        const char* message;
    };
    // Positions count characters from 1, not bytes. In "ä colour:red" the field starts at 3
    // although "ä" takes two bytes in UTF-8. A value error points just past the colon: "year:" is
    // five characters, so position 6.
    const Case cases[] = {
        {"", 1, "empty"},
        {"colour:red", 1, "unknown field \"colour\""},
        {"ä colour:red", 3, "unknown field"},
        {"bjork artist:", 7, "value is missing"},
        {"year:abc", 6, "\"abc\" is no value for year:"},
        {"year:1999..1990", 6, "range is empty"},
        {"size:>10xb", 6, "size"},
        {"duration:4:75", 10, "m:ss"},
        {"mode:loud", 6, "mono, stereo, joint or dual"},
        {"vbr:maybe", 5, "yes or no"},
        {"a (b", 3, "\"(\" without \")\""},
        {"a )", 3, "unexpected"},
        {"a |", 3, "nothing after"},
        {"a () b", 3, "empty parentheses"},
        {"\"abc", 1, "quote"},
    };
    // Every text must fail to parse, and each message need only contain the listed fragment.
    for (const Case& c : cases) {
        const std::variant<InstantQuery, QueryError> parsed = InstantQuery::Parse(c.query, false);
        ASSERT_TRUE(std::holds_alternative<QueryError>(parsed)) << c.query;
        const QueryError& error = std::get<QueryError>(parsed);
        EXPECT_EQ(error.position, c.position) << c.query;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.query << ": " << error.message;
    }
}

TEST(InstantSearchTest, RefinementGivesTheRowsOfAFreshQuery) {
    const CollectionTree tree = HandMadeTree();
    const SearchIndex index = SearchIndex::Build(tree).value();
    struct Step {
        const char* query;
        bool refined;
    };
    // Each step is judged against the step before it. Shortening the text, adding an alternative
    // with "|", and growing ext:m to ext:mp3 are expected to search afresh. Appending a word or
    // narrowing a year range is expected to refine.
    const Step steps[] = {
        {"o", false},           {"o ", true},           {"o m", true},           {"o mp", true},
        {"o m", false},         {"o m -jo", true},     {"o m -j", false},       {"year:1990..1999", false},
        {"year:1995..1999", true}, {"year:1995..1999 h", true}, {"year:1995..1999 h | a", false},
        {"ext:m", false},       {"ext:mp3", false},     {"is:file", false},     {"is:file vbr:no", true},
    };
    InstantSearch search;
    for (const Step& step : steps) {
        const InstantSearch::Outcome outcome = search.Search(index, step.query, false);
        ASSERT_FALSE(outcome.error) << step.query;
        EXPECT_EQ(outcome.refined, step.refined) << step.query;
        // Whether refined or not, the rows must be exactly those of a fresh query on the same
        // text.
        EXPECT_EQ(outcome.rows, Found(index, step.query)) << step.query;
    }
    // The same text over another index searches everything again.
    CollectionTree changed = HandMadeTree();
    // Position 4 is "01 - Hunter.mp3" (header 0, volume 1, Björk 2, Homogenic 3). Marking it
    // changes what marked:yes finds, so a refinement from the old rows would be wrong.
    changed.SetMarked(4, true);
    const SearchIndex newer = SearchIndex::Build(changed).value();
    EXPECT_FALSE(search.Search(newer, "is:file vbr:no marked:yes", false).refined);
    EXPECT_EQ(Shown(changed, search.Search(newer, "is:file vbr:no marked:yes", false).rows), Names{"01 - Hunter.mp3"});
}

TEST(InstantSearchTest, StoppedSearchGivesNothing) {
    const CollectionTree tree = HandMadeTree();
    std::stop_source stop;
    // The stop is requested before any work starts, so the build, the query and the search all
    // give nothing.
    stop.request_stop();
    EXPECT_FALSE(SearchIndex::Build(tree, stop.get_token()));
    const SearchIndex index = SearchIndex::Build(tree).value();
    EXPECT_FALSE(RunInstantQuery(index, std::get<InstantQuery>(InstantQuery::Parse("a", false)), stop.get_token()));
    InstantSearch search;
    EXPECT_TRUE(search.Search(index, "a", false, stop.get_token()).stopped);
}

// Enough nodes for the scan to be split into many parts, each finding the folders above its
// first node.
TEST(InstantSearchTest, PathsAndVolumesHoldAcrossTheScansParts) {
    // 20 volumes of 100 folders, each with a Sub of 20 tracks. This gives 2000 tracks under Sub
    // per volume, 400 under "folder 7\sub" across volumes, and 200 folders per volume. Notes sits
    // in Folder, not in Sub, so "path:sub notes" is empty. "track 7." excludes "track 17", leaving
    // one track per folder: 20*100 = 2000.
    CollectionTree tree = test::HeaderOnlyTree();
    for (int v = 0; v < 20; ++v) {
        AppendVolume(tree, "Vol " + std::to_string(v));
        for (int f = 0; f < 100; ++f) {
            AppendFolder(tree, 2, "Folder " + std::to_string(f));
            AppendFolder(tree, 3, "Sub");
            for (int t = 0; t < 20; ++t) AppendFile(tree, 4, "Track " + std::to_string(t) + ".mp3");
            AppendFile(tree, 3, "Notes.mp3");  // back in the folder after its subfolder
        }
    }
    const SearchIndex index = SearchIndex::Build(tree).value();
    EXPECT_EQ(Found(index, "vol:\"vol 3\" path:sub").size(), 2000u);
    EXPECT_EQ(Found(index, "path:\"folder 7\\sub\"").size(), 400u);
    EXPECT_EQ(Found(index, "vol:\"vol 19\" is:folder").size(), 200u);
    EXPECT_TRUE(Found(index, "path:sub notes").empty());
    EXPECT_EQ(Found(index, "path:\"folder 7\" notes").size(), 220u);  // folders 7 and 70 to 79
    const std::vector<Position> tracks = Found(index, "\"track 7.\"");
    ASSERT_EQ(tracks.size(), 2000u);
    // Rows gathered from the many parts must still come back in tree order.
    EXPECT_TRUE(std::is_sorted(tracks.begin(), tracks.end()));
}

}  // namespace
}  // namespace velmora
