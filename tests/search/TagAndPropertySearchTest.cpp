/*
 * Checks tag search, where every term in use must be found in its tag with case ignored, and
 * property search, where each term compares a file record's numbers or tags as the records store
 * them. PropertySlots hold three values per term (an in-use flag, a choice and a value), and
 * PropertyTerms reads them, resetting out-of-range values to their defaults. Records are built
 * directly or through the collection builders.
 */
#include "search/PropertySearch.h"
#include "search/TagSearch.h"

#include "support/CollectionBuilder.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;

TEST(TagSearchTest, EveryTermInUseMatchesCaseIgnored) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "CD");
    const Position owls = AppendFile(tree, 2, "a.mp3", {{}, {"Hoot", "owls", "", "5", "", ""}});
    const Position night = AppendFile(tree, 2, "b.mp3", {{}, {"Song", "Night Owls", "", "", "", ""}});
    const Position other = AppendFile(tree, 2, "c.mp3", {{}, {"Hoot Ärger", "Band", "", "", "", ""}});
    struct Case {
        TagTerms terms;
        std::vector<Position> found;
    };
    // Terms follow the record's tag order: the first term is matched against the title text such
    // as "Hoot", the second against the artist. " Owls" keeps its leading blank, so it matches
    // inside "Night Owls" but not "owls".
    const Case cases[] = {
        {{"", "Owls", "", "", "", ""}, {owls, night}},
        {{"hoot", "OWLS", "", "", "", ""}, {owls}},
        {{"  ", " Owls", "", "", "", ""}, {night}},  // a blank-only term is not in use; " Owls" keeps its blank
        {{"ärger", "", "", "", "", ""}, {other}},
        {{"", "", "", "", "", ""}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FindByTag(tree, 1, c.terms), c.found) << c.terms[1];
    // Terms made only of blanks count as not in use.
    EXPECT_FALSE(AnyTagTermInUse({" ", "  ", "", "", "", " "}));
}

// Sets the three slots of one term (the flag at 3 × term, then the choice and the value) and
// leaves every other term unused. For example, SampleRate is term 1, so it uses slots 3, 4 and 5.
PropertySlots Only(PropertyTerm term, int choice, int value) {
    PropertySlots values{};
    values[std::size_t(term) * 3] = 1;
    values[std::size_t(term) * 3 + 1] = choice;
    values[std::size_t(term) * 3 + 2] = value;
    return values;
}

TEST(PropertySearchTest, TermsAsTheRecordsCompare) {
    // N1 KiB, N2 s, N3 rate/10, N4 mode, N5 format, N6 detail
    struct Case {
        const char* what;
        RecordNumberFields numbers;
        RecordTextFields texts;
        PropertySlots values;
        bool matches;
    };
    const RecordTextFields none{};
    // Bit rates come from KiB and seconds: 1550 × 8.192 / 100 ≈ 127. A CBR file snaps that to 128,
    // while a negative (VBR) duration keeps the raw estimate, and a zero duration gives 0. The
    // stored rate 1102 compares as 11020 Hz.
    const Case cases[] = {
        {"CBR 128 snapped from 127 estimate", {1550, 100, 4410, 1, 1, 3}, none, Only(PropertyTerm::BitRate, 1, 0), true},
        {"VBR compared by its estimate", {1550, -100, 4410, 1, 1, 3}, none, Only(PropertyTerm::BitRate, 0, 0), true},
        {"VBR estimate never snapped", {1550, -100, 4410, 1, 1, 3}, none, Only(PropertyTerm::BitRate, 1, 0), false},
        {"no duration is 0 kbit/s", {1550, 0, 4410, 1, 1, 3}, none, Only(PropertyTerm::BitRate, 0, 0), true},
        {"11025 Hz compares as 11020", {10, 10, 1102, 1, 1, 3}, none, Only(PropertyTerm::SampleRate, 0, 0), true},
        {"sample rate equal", {10, 10, 4410, 1, 1, 3}, none, Only(PropertyTerm::SampleRate, 1, 2), true},
        {"Mono finds dual channel", {10, 10, 4410, 3, 1, 3}, none, Only(PropertyTerm::ChannelMode, 0, 0), true},
        {"Mono finds no mode", {10, 10, 4410, 0, 1, 3}, none, Only(PropertyTerm::ChannelMode, 0, 0), true},
        {"Stereo finds joint stereo", {10, 10, 4410, 2, 1, 3}, none, Only(PropertyTerm::ChannelMode, 1, 0), true},
        {"Stereo never mono", {10, 10, 4410, 4, 1, 3}, none, Only(PropertyTerm::ChannelMode, 1, 0), false},
        {"version < 2 finds MPEG 1", {10, 10, 4410, 1, 1, 3}, none, Only(PropertyTerm::Version, 0, 1), true},
        {"version < 2 finds format 0", {10, 10, 0, 0, 0, 0}, none, Only(PropertyTerm::Version, 0, 1), true},
        {"version never Ogg", {10, 10, 4410, 1, 20, 20}, none, Only(PropertyTerm::Version, 0, 1), false},
        {"version never WAV", {10, 10, 4410, 1, 9, 16}, none, Only(PropertyTerm::Version, 0, 1), false},
        {"layer < 3", {10, 10, 4410, 1, 2, 2}, none, Only(PropertyTerm::Layer, 0, 2), true},
        {"layer never Monkey", {10, 10, 4410, 1, 30, 1}, none, Only(PropertyTerm::Layer, 0, 2), false},
        {"tag present", {}, {"", "", "", "", "", "x"}, Only(PropertyTerm::ValidTag, 0, 0), true},
        {"tag not present", {}, none, Only(PropertyTerm::ValidTag, 1, 0), true},
        {"tag not present, but one", {}, {"t", "", "", "", "", ""}, Only(PropertyTerm::ValidTag, 1, 0), false},
    };
    for (const Case& c : cases) {
        // Each case is a single file record, matched without a tree.
        const std::string record = BuildFileRecord("x.mp3", c.numbers, c.texts);
        EXPECT_EQ(MatchProperties(record, PropertyTerms(c.values)), c.matches) << c.what;
    }
}

TEST(PropertySearchTest, EitherTermSufficesAndOnlyFilesTakePart) {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "CD", {10, 10, 0, 0, 0, 0});
    AppendFolder(tree, 2, "Pop", {10, 10, 0, 1});
    const Position file = AppendFile(tree, 3, "a.mp3", {{4800, 200, 4410, 1, 1, 3}, {}});  // 192 kbit/s, 44100 Hz
    AppendVolume(tree, "Empty");
    // The bit-rate term fails for this file, but the sample-rate term matches, and one matching
    // term is enough.
    PropertySlots values = Only(PropertyTerm::BitRate, 0, 0);  // < 128
    values[3] = 1;                                             // Sample rate = 44100
    values[4] = 1;
    values[5] = 2;
    // The volume and folder carry numbers too, but only the file is returned.
    EXPECT_EQ(FindByProperty(tree, 1, PropertyTerms(values)), std::vector<Position>{file});
    // With only the failing bit-rate term, nothing is found.
    EXPECT_TRUE(FindByProperty(tree, 1, PropertyTerms(Only(PropertyTerm::BitRate, 0, 0))).empty());
}

TEST(PropertySearchTest, SlotsOutsideTheirRangeFallBackToTheirDefaults) {
    // Each out-of-range slot falls back to its own default, so the whole set ends up equal to the
    // defaults.
    PropertySlots values = DefaultPropertySlots();
    values[2] = 7;     // bit rate value
    values[4] = 3;     // sample rate operator
    values[7] = 2;     // channel choice
    values[15] = 255;  // valid tag in use
    const PropertyTerms terms(values);
    EXPECT_EQ(terms.Slots(), DefaultPropertySlots());
}

}  // namespace
}  // namespace velmora
