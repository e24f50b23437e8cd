/*
 * Checks how names on disk, which may hold any bytes, turn into their stored catalogue form and
 * back. Bytes that are not valid UTF-8, control characters, backslashes and the outermost blank at
 * each end are written as %XX escapes. A "%" is escaped only when two hex digits follow it. Random
 * byte strings must come back exactly. Paths are checked in both directions: disk paths under a
 * root become catalogue paths joined by backslashes, and catalogue paths become disk paths again.
 */
#include "core/RecordCodec.h"
#include "platform/CatalogueNames.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace velmora {
namespace {

using namespace std::string_literals;

TEST(CatalogueNamesTest, StoredFormsOfOddNames) {
    struct Case {
        std::string disk;
        std::string stored;
    };
    // "%4" and "50%" stay as they are because no two hex digits follow the "%". Of the blanks in "
    // two  ", only the first and the last are escaped.
    const Case cases[] = {
        {"01 - Song.mp3", "01 - Song.mp3"},
        {"Motörhead – Ace 🂡.mp3", "Motörhead – Ace 🂡.mp3"},
        {"100% Hits.mp3", "100% Hits.mp3"},
        {"50%", "50%"},
        {"%4", "%4"},
        {"%41.mp3", "%2541.mp3"},
        {"%ff%", "%25ff%"},
        {"Caf\xE9.mp3", "Caf%E9.mp3"},
        {"\xC3", "%C3"},  // a character cut short
        {"\xE2\x82x", "%E2%82x"},
        {"\xED\xA0\x80", "%ED%A0%80"},  // a surrogate is not UTF-8
        {"a\tb\r\nc.mp3", "a%09b%0D%0Ac.mp3"},
        {"\x01\x07\x15\x1b\x1e", "%01%07%15%1B%1E"},
        {"AC\\DC", "AC%5CDC"},
        {" lead.mp3", "%20lead.mp3"},
        {"trail.mp3 ", "trail.mp3%20"},
        {"  two  ", "%20 two %20"},
        {" ", "%20"},
        {"mid dle", "mid dle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disk);
        const std::string stored = CatalogueName(c.disk);
        EXPECT_EQ(stored, c.stored);
        // DiskName must undo CatalogueName exactly for every case.
        EXPECT_EQ(DiskName(stored).toStdString(), c.disk);
        // The record keeps the stored form exactly.
        const std::string record = BuildFileRecord(stored, {}, {});
        EXPECT_EQ(RecordName(record), stored);
    }
}

TEST(CatalogueNamesTest, EveryByteStringComesBackExactly) {
    // The fixed seed makes every run draw the same 20000 names.
    std::mt19937 random(7);
    // The alphabet mixes "%" with hex digits, backslashes, control bytes and lone high bytes, so
    // random names keep landing on the escape rules.
    const std::string alphabet = "ab %4F\\ \t\x01\x1e\xC3\xA9\xE9\xFF\x80."s;
    for (int round = 0; round < 20000; ++round) {
        // Names are 1 to 8 characters long.
        std::string name(random() % 8 + 1, ' ');
        for (char& c : name) c = alphabet[random() % alphabet.size()];
        const std::string stored = CatalogueName(name);
        ASSERT_EQ(DiskName(stored).toStdString(), name) << stored;
        // Whatever the input, the stored form never contains a backslash, tab, CR, LF, 0x01 or
        // 0x1e byte.
        ASSERT_EQ(stored.find_first_of("\\\t\r\n\x01\x1e"), std::string::npos) << stored;
        ASSERT_NE(stored.front(), ' ');
        ASSERT_NE(stored.back(), ' ');
    }
}

TEST(CatalogueNamesTest, PathsBetweenDiskAndCatalogue) {
    // A path equal to the root maps to an empty catalogue path. Deeper paths start with a
    // backslash, and each component is escaped on its own.
    EXPECT_EQ(CataloguePathOf("/media/disc", "/media/disc"), "");
    EXPECT_EQ(CataloguePathOf("/media/disc", "/media/disc/Music/Rock"), "\\Music\\Rock");
    EXPECT_EQ(CataloguePathOf("/", "/home/u/Caf\xE9"), "\\home\\u\\Caf%E9");
    EXPECT_EQ(CataloguePathOf("/", "/"), "");
    EXPECT_EQ(CataloguePathOf("/m", "/m/a\\b/ c"), "\\a%5Cb\\%20c");

    EXPECT_EQ(DiskPathOf("/media/disc", ""), "/media/disc");
    EXPECT_EQ(DiskPathOf("/media/disc", "\\Music\\Caf%E9"), "/media/disc/Music/Caf\xE9");
    // DiskPathOf also accepts a catalogue path with no leading backslash.
    EXPECT_EQ(DiskPathOf("/", "Music\\a%5Cb\\%20c.mp3"), "/Music/a\\b/ c.mp3");
    // A path full of escape-like names survives the trip through the catalogue form and back
    // unchanged.
    EXPECT_EQ(DiskPathOf("/m", CataloguePathOf("/m", "/m/x\ty/100%/%41")), "/m/x\ty/100%/%41");
}

}  // namespace
}  // namespace velmora
