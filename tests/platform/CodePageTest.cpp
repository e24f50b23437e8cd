/*
 * Checks code page lookup and conversion. Lookup is by iconv name in any case and reports the
 * upper-case name. An unknown or empty setting falls back to ISO-8859-1. Bytes are converted to
 * UTF-8 and back for several pages. A character the page lacks, or a byte that is not a character,
 * becomes one "?". A byte limit drops a whole character instead of splitting it.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

TEST(CodePageTest, NamesAreIconvNamesInAnyCase) {
    EXPECT_EQ(CodePage::Named("windows-1251")->Name(), "WINDOWS-1251");
    EXPECT_EQ(CodePage::Named("iso-8859-1")->Name(), "ISO-8859-1");
    EXPECT_FALSE(CodePage::Named("NO-SUCH-PAGE"));
    EXPECT_FALSE(CodePage::Named(""));
    EXPECT_EQ(CodePageOfSetting("").Name(), "ISO-8859-1");
    EXPECT_EQ(CodePageOfSetting("NO-SUCH-PAGE").Name(), "ISO-8859-1");
    EXPECT_EQ(CodePageOfSetting("koi8-r").Name(), "KOI8-R");

    const std::vector<std::string> pages = CommonCodePages();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front(), "ISO-8859-1");
    for (const char* page : {"WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252", "KOI8-R", "SHIFT_JIS", "GBK", "BIG5"}) {
        EXPECT_NE(std::find(pages.begin(), pages.end(), page), pages.end()) << page;
    }
}

TEST(CodePageTest, BytesToUtf8AndBack) {
    struct Case {
        const char* page;
        std::string bytes;
        std::string text;
    };
    // The two Latin pages differ on bytes 0x80 to 0x9F. ISO-8859-1 maps them to the code points of
    // the same value, while WINDOWS-1252 gives them printable characters such as €.
    const Case cases[] = {
        {"ISO-8859-1", "caf\xE9 \x80 \x93quoted\x94 \xFF", "café \u0080 \u0093quoted\u0094 ÿ"},
        {"WINDOWS-1252", "caf\xE9 \x80 \x93quoted\x94", "café € “quoted”"},
        {"WINDOWS-1251", "\xCF\xF0\xE8\xE2\xE5\xF2 AC/DC", "Привет AC/DC"},
        {"KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"},
        {"SHIFT_JIS", "\x93\xFA\x96\x7B abc", "日本 abc"},
        {"GBK", "\xD6\xD0\xCE\xC4", "中文"},
    };
    for (const Case& c : cases) {
        const CodePage page = *CodePage::Named(c.page);
        EXPECT_EQ(page.ToUtf8(c.bytes), c.text) << c.page;
        EXPECT_EQ(page.FromUtf8(c.text), c.bytes) << c.page;
    }
}

TEST(CodePageTest, WhatAPageCannotHoldBecomesAQuestionMark) {
    const CodePage latin1 = CodePage::Latin1();
    // Each character becomes a single "?", however many UTF-8 bytes it takes.
    EXPECT_EQ(latin1.FromUtf8("€ 𝄞 Ω"), "? ? ?");  // one "?" per character, four-byte ones too
    EXPECT_EQ(latin1.FromUtf8("a\xFFz"), "a?z");    // a stray byte is not a character
    EXPECT_EQ(CodePage::Named("WINDOWS-1251")->FromUtf8("Zoë Ж"), "Zo? \xC6");
    // Of the three characters, only the last is missing from SHIFT_JIS, so only it turns into "?".
    EXPECT_EQ(CodePage::Named("SHIFT_JIS")->FromUtf8("Ж中ü"), "\x84\x47\x92\x86?");

    // Bytes that are no character of the page, and a character cut off at the end.
    EXPECT_EQ(CodePage::Named("WINDOWS-1252")->ToUtf8("a\x81z"), "a?z");
    // The first two-byte character converts. The single trailing byte is an incomplete character
    // and becomes "?".
    EXPECT_EQ(CodePage::Named("SHIFT_JIS")->ToUtf8("\x93\xFA\x96"), "日?");
}

TEST(CodePageTest, ALimitInBytesNeverCutsACharacter) {
    const CodePage sjis = *CodePage::Named("SHIFT_JIS");
    // Each of these characters takes two bytes in SHIFT_JIS. With a limit of 3, only one of them
    // fits, and the spare byte stays unused.
    EXPECT_EQ(sjis.FromUtf8("日本", 3), "\x93\xFA");
    EXPECT_EQ(sjis.FromUtf8("a日本", 3), "a\x93\xFA");
    EXPECT_EQ(CodePage::Latin1().FromUtf8("café", 3), "caf");
}

}  // namespace
}  // namespace velmora
