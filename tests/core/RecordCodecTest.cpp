/*
 * Checks the single-string record kept for each node. It holds a name, then numbers each closed by
 * its own control byte from \x01 to \x07, then texts framed by \x15 to \x1b, and an optional
 * trailing \x1e mark. Builders write records; RecordName, RecordNumbers, RecordTexts and
 * RecordFields decode them; Marked, Unmarked and RenamedRecord edit them. The number decoders
 * leave a caller's value untouched when its field is missing or malformed.
 */
#include "core/RecordCodec.h"
#include "support/TreeText.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace std::string_literals;

using test::Numbers;

// Wraps the out-parameter decoder so a result can be compared directly.
RecordTextViews Texts(std::string_view text) {
    RecordTextViews texts;
    RecordTexts(text, texts);
    return texts;
}

// A file record with every field kind: six numbers and six texts, the third and sixth text empty.
const std::string kExampleFile =
    "a.mp3\x01" "4700\x02" "293\x03" "4410\x04" "2\x05" "1\x06" "3\x07"
    "\x15" "Song\x16" "Band\x17\x18" "3\x19" "1999\x1a\x1b";

TEST(RecordCodecTest, BuildersWriteTheDocumentedLayouts) {
    // Each kind writes its own number of fields. The header has no name and five numbers, so 99 is
    // not written. A volume writes six numbers, a folder four, and a file six plus texts.
    EXPECT_EQ(BuildHeaderRecord({4700, 293, 1, 1, 36526, 99}),
              "\x01" "4700\x02" "293\x03" "1\x04" "1\x05" "36526\x06");
    EXPECT_EQ(BuildVolumeRecord("MYCD\\Music", {4700, 293, 1, 1, 36526, 1234}),
              "MYCD\\Music\x01" "4700\x02" "293\x03" "1\x04" "1\x05" "36526\x06" "1234\x07");
    EXPECT_EQ(BuildFolderRecord("Pop", {4700, 293, 0, 1, 7, 7}),
              "Pop\x01" "4700\x02" "293\x03" "0\x04" "1\x05");
    EXPECT_EQ(BuildFileRecord("a.mp3", {4700, 293, 4410, 2, 1, 3}, {"Song", "Band", "", "3", "1999", ""}),
              kExampleFile);
    // The lowest 32-bit value is written in full with its sign.
    EXPECT_EQ(BuildVolumeRecord("Serial", {0, 0, 0, 0, 0, -2147483647 - 1}),
              "Serial\x01" "0\x02" "0\x03" "0\x04" "0\x05" "0\x06" "-2147483648\x07");
}

TEST(RecordCodecTest, BuildersKeepTheLineFormatIntact) {
    // Names come from file systems that allow any byte but "/" and NUL.
    EXPECT_EQ(BuildFolderRecord("\t two\nlines\r\x01", {}), "two lines\x01" "0\x02" "0\x03" "0\x04" "0\x05");
    // Delimiter and mark bytes inside texts become spaces too, so the record does not read as
    // marked.
    const std::string file = BuildFileRecord("x", {}, {"a\x1b" "b", "", "", "", "", "c\x1e"});
    EXPECT_EQ(Texts(file)[0], "a b");
    EXPECT_EQ(Texts(file)[5], "c ");
    EXPECT_FALSE(IsMarked(file));
}

TEST(RecordCodecTest, DecodesEveryRecordKind) {
    const std::string header = BuildHeaderRecord({0, 0, 0, 0, 45000, 0});
    EXPECT_EQ(RecordName(header), "");
    EXPECT_EQ(Numbers(header), (RecordNumberFields{0, 0, 0, 0, 45000, 0}));

    const std::string folder = "Pop\x01" "4700\x02" "293\x03" "0\x04" "1\x05";
    EXPECT_EQ(RecordName(folder), "Pop");
    EXPECT_EQ(Numbers(folder), (RecordNumberFields{4700, 293, 0, 1, 0, 0}));
    // A folder has no text section, so every text decodes as empty.
    for (const std::string_view text : Texts(folder)) EXPECT_EQ(text, "");

    EXPECT_EQ(RecordName(kExampleFile), "a.mp3");
    EXPECT_EQ(Numbers(kExampleFile), (RecordNumberFields{4700, 293, 4410, 2, 1, 3}));
    EXPECT_EQ(Texts(kExampleFile), (RecordTextViews{"Song", "Band", "", "3", "1999", ""}));
}

TEST(RecordCodecTest, DecodesAtEveryAlignmentAndAmongAnyBytes) {
    // "ŕ", "Á" and "ś" hold the bytes 0x95, 0x81 and 0x9B: a delimiter's value with the top bit set.
    for (std::size_t length = 0; length < 12; ++length) {
        std::string name(length, 'n');
        std::string tag;
        for (std::size_t i = 0; i < length; ++i) tag += i % 3 == 0 ? "ŕ" : i % 3 == 1 ? "Á" : "ś";
        const RecordNumberFields numbers{int(length), -1, 4410, 2, 1, 123456789};
        // Each tag character takes two UTF-8 bytes, and substr keeps an even byte count, so the
        // cut always ends on a whole character.
        const RecordTextFields texts{tag, "", tag + "x", "1", tag.substr(0, length / 2 * 2), "Comment"};
        const std::string record = BuildFileRecord(name + tag + ".mp3", numbers, texts);
        EXPECT_EQ(RecordName(record), name + tag + ".mp3");
        EXPECT_EQ(Numbers(record), numbers) << length;
        RecordNumberFields fieldNumbers{};
        RecordTextViews fieldTexts;
        // RecordFields decodes numbers and texts together and must agree with the separate
        // decoders.
        RecordFields(record, fieldNumbers, fieldTexts);
        EXPECT_EQ(fieldNumbers, numbers) << length;
        const RecordTextViews decoded = Texts(record);
        for (std::size_t j = 0; j < 6; ++j) {
            EXPECT_EQ(decoded[j], texts[j]) << length << " T" << j + 1;
            EXPECT_EQ(fieldTexts[j], texts[j]) << length << " T" << j + 1;
        }
        // A delimiter that comes again later does not move the field.
        EXPECT_EQ(Texts(record + "\x15" "later\x16")[0], tag);
    }
}

TEST(RecordCodecTest, MarkDoesNotDisturbDecoding) {
    const std::string marked = Marked(kExampleFile);
    EXPECT_EQ(marked, kExampleFile + "\x1e");
    EXPECT_TRUE(IsMarked(marked));
    EXPECT_EQ(Marked(marked), marked);
    EXPECT_EQ(Unmarked(marked), kExampleFile);
    EXPECT_EQ(Unmarked(kExampleFile), kExampleFile);
    EXPECT_EQ(Texts(marked), Texts(kExampleFile));
    EXPECT_EQ(Numbers(marked), Numbers(kExampleFile));

    const std::string volume = Marked(BuildVolumeRecord("V", {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Numbers(volume), (RecordNumberFields{1, 2, 3, 4, 5, 6}));
}

TEST(RecordCodecTest, BadFieldsLeaveTheCallersValues) {
    struct Case {
        std::string text;
        RecordNumberFields expected;
    };
    const Case cases[] = {
        {"", {9, 9, 9, 9, 9, 9}},
        {"no delimiters", {9, 9, 9, 9, 9, 9}},
        {"x\x01\x02" "12\x03", {9, 12, 9, 9, 9, 9}},                      // empty N1
        {"x\x01" "1 \x02" "+2\x03" "0x3\x04" "-4\x05", {9, 9, 9, -4, 9, 9}},  // only plain decimals
        {"x\x01" "2147483648\x02" "-2147483648\x03", {9, -2147483647 - 1, 9, 9, 9, 9}},
        {"x\x02" "5\x01" "7", {9, 9, 9, 9, 9, 9}},                        // delimiters reversed
        {"x\x01" "1\x02" "2\x03\x02" "7\x03", {1, 2, 9, 9, 9, 9}},         // first occurrences count
        {"x\x01-\x02" "007\x03-0\x04" "000000000000000000000012\x05" "99999999999\x06", {9, 7, 0, 12, 9, 9}},
    };
    for (const Case& c : cases) {
        RecordNumberFields numbers{9, 9, 9, 9, 9, 9};
        RecordNumbers(c.text, numbers);
        EXPECT_EQ(numbers, c.expected) << c.text;
        RecordNumberFields fields{9, 9, 9, 9, 9, 9};
        RecordTextViews texts;
        RecordFields(c.text, fields, texts);
        EXPECT_EQ(fields, c.expected) << c.text;
    }
    // Without the name delimiter there is no name. A text whose closing delimiter precedes its
    // opening one reads as empty.
    EXPECT_EQ(RecordName("no delimiters"), "");
    EXPECT_EQ(Texts("x\x16" "b\x15" "a")[0], "");
}

TEST(RecordCodecTest, RenameKeepsNumbersTextsAndMark) {
    const std::string marked = Marked(kExampleFile);
    // The new name is trimmed, and the numbers, texts and mark after it are kept. A string without
    // delimiters is replaced whole.
    const std::string renamed = RenamedRecord(marked, " x\\y.mp3");
    EXPECT_EQ(RecordName(renamed), "x\\y.mp3");
    EXPECT_TRUE(IsMarked(renamed));
    EXPECT_EQ(Numbers(renamed), Numbers(kExampleFile));
    EXPECT_EQ(Texts(renamed), Texts(kExampleFile));
    EXPECT_EQ(RenamedRecord("plain", "new"), "new");
}

TEST(RecordCodecTest, CleanTagText) {
    struct Case {
        std::string text;
        int maxLength;
        std::string expected;
    };
    const Case cases[] = {
        {"  Song \t\r\n", 0, "Song"},
        {"\x01\x02Two\tWords\x1f", 0, "Two Words"},
        {"abcdef", 3, "abc"},
        {"abcdef", 6, "abcdef"},
        {"ab  cdef", 4, "ab"},              // trimmed again after the cut
        {"  ab\tcd  ", 4, "ab c"},          // cut counts after the first trim
        {"\xc3\xa9t\xc3\xa9", 2, "\xc3\xa9t"},  // counts characters, never splits one
        {"\xe2\x82\xac\xe2\x82\xac", 1, "\xe2\x82\xac"},
        {"", 5, ""},
        {" \t ", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanTagText(c.text, c.maxLength), c.expected) << c.text;
}

}  // namespace
}  // namespace velmora
