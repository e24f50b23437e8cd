/*
 * Checks the byte-level UTF-8 helpers: validity, Windows-1252 decoding, counting and cutting by
 * character, trimming, and case-insensitive comparison either by locale or for ASCII letters only.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using namespace std::string_literals;

TEST(TextTest, Utf8Validity) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    // Strings of eight or more ASCII bytes reach the word-wise scan, and the Latin-1 case puts its
    // bad bytes right after such a word.
    const Case cases[] = {
        {"", true},
        {"plain ASCII text, long enough for the word-wise scan", true},
        {"Motörhead – Ace of Spades 🂡", true},
        {"\xC3", false},                  // truncated two-byte character
        {"abc\xE2\x82", false},           // truncated three-byte character at the end
        {"\xC0\xAF", false},              // overlong "/"
        {"\xE0\x80\xAF", false},          // overlong "/" in three bytes
        {"\xED\xA0\x80", false},          // surrogate U+D800
        {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
        {"\x80", false},                  // lone continuation byte
        {"12345678\xE9t\xE9", false},     // Latin-1 after an ASCII word
        {"\xF0\x9F\x8E\xB5", true},       // U+1F3B5
        {"\0\x01\x1f"s, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextTest, EightBitConversions) {
    const std::string bytes = "caf\xE9 \x80 \x93quoted\x94 \x81 \xFF";
    // Bytes from 0x80 to 0x9F follow the Windows-1252 table, and a byte that table leaves
    // undefined comes back as the code point with the same number.
    EXPECT_EQ(Windows1252ToUtf8(bytes), "café € “quoted” \u0081 ÿ");
    EXPECT_EQ(Decode8BitText(bytes), Windows1252ToUtf8(bytes));
    // Text that is already valid UTF-8 is returned as it stands; only invalid text is read as
    // Windows-1252.
    EXPECT_EQ(Decode8BitText("café €"), "café €");
}

TEST(TextTest, CharacterCountsAndCutsNeverSplitACharacter) {
    const std::string text = "Ünïcødé 🎵!";
    // Ü, n, ï, c, ø, d, é, the space, the note and ! make ten characters, though the string has
    // more bytes.
    EXPECT_EQ(Utf8Length(text), 10u);
    // Counted eight bytes at a time: characters of every width across those boundaries.
    for (const std::string_view piece : {"a", "é", "€", "🎵"}) {
        // Up to eight ASCII bytes of lead-in shift each multi-byte character to every offset
        // inside an eight-byte word.
        for (std::size_t before = 0; before < 9; ++before) {
            for (std::size_t count = 0; count < 9; ++count) {
                std::string mixed(before, 'x');
                for (std::size_t i = 0; i < count; ++i) mixed += piece;
                EXPECT_EQ(Utf8Length(mixed), before + count) << mixed;
            }
        }
    }
    EXPECT_EQ(Utf8Left(text, 0), "");
    EXPECT_EQ(Utf8Left(text, 1), "Ü");
    EXPECT_EQ(Utf8Left(text, 8), "Ünïcødé ");
    // Cutting at nine keeps the whole four-byte note, never part of it.
    EXPECT_EQ(Utf8Left(text, 9), "Ünïcødé 🎵");
    EXPECT_EQ(Utf8Left(text, 10), text);
    EXPECT_EQ(Utf8Left(text, 99), text);
}

TEST(TextTest, Trims) {
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    // Only spaces are trimmed; tabs count as text.
    EXPECT_EQ(TrimBlanks("\t a \t"), "\t a \t");
    EXPECT_EQ(TrimBlanks("   "), "");
    // Control bytes are trimmed at both ends, NUL included, but are kept between letters.
    EXPECT_EQ(TrimBlanksAndControls("\t\r\n a\x01" "b \x1f\0"s), "a\x01" "b");
    EXPECT_EQ(TrimBlanksAndControls(" é "), "é");  // bytes of a multi-byte character stay
}

TEST(TextTest, CaseFoldingByLocaleAndAsciiOnly) {
    EXPECT_EQ(LocaleLower("ÄÖÜ Straße ΑΒΓ MIXED"), "äöü straße αβγ mixed");
    EXPECT_TRUE(LocaleSameText("Motörhead", "MOTÖRHEAD"));
    EXPECT_TRUE(LocaleSameText("Rock", "rOCK"));
    EXPECT_FALSE(LocaleSameText("Rock", "Rocks"));
    EXPECT_LT(LocaleCompareText("apple", "Banana"), 0);
    EXPECT_GT(LocaleCompareText("Zebra", "apple"), 0);
    EXPECT_EQ(LocaleCompareText("ÉTÉ", "été"), 0);

    EXPECT_EQ(AsciiLowerCopy("ÄBC xyZ"), "Äbc xyz");  // letters A to Z only
    EXPECT_TRUE(AsciiSameText("C:\\Music", "c:\\MUSIC"));
    EXPECT_FALSE(AsciiSameText("Ä", "ä"));
    EXPECT_TRUE(AsciiStartsWithText("/Home/Lists/Rock/a.mp3", "/home/lists/"));
    // A text shorter than the prefix never starts with it.
    EXPECT_FALSE(AsciiStartsWithText("/home", "/home/lists/"));
}

}  // namespace
}  // namespace velmora
