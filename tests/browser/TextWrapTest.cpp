/*
 * Checks WrapText, which breaks a text into lines no longer than the given number of characters
 * wherever it has a chance to. A space at a break is replaced by the line end, while a backslash
 * or hyphen stays at the end of the first line. A word with no opportunity is left whole, and CR
 * LF, CR and LF all become LF.
 */
#include "browser/TextWrap.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(TextWrapTest, BreaksAtTheLastOpportunityWithinTheLimit) {
    struct Case {
        const char* text;
        int columns;
        const char* wrapped;
    };
    const Case cases[] = {
        {"short text", 70, "short text"},
        {"aaaa bbbb cccc", 9, "aaaa\nbbbb cccc"},
        {"aaaa bbbb cccc dd", 9, "aaaa\nbbbb\ncccc dd"},
        // after a break character the character stays on the first line
        {"Can not open the file: /music/rock/x.col", 25, "Can not open the file:\n/music/rock/x.col"},
        {"path\\to\\some\\deep\\folder", 10, "path\\to\\\nsome\\deep\\\nfolder"},
        {"a-b-c-d-e-f", 4, "a-b-\nc-d-\ne-f"},
        // a word without any opportunity is never cut
        {"abcdefghijklmnop rest", 5, "abcdefghijklmnop\nrest"},
        {"abcdefghijklmnop", 5, "abcdefghijklmnop"},
        // existing line ends are kept, in any form
        {"one\r\ntwo\rthree\nfour", 70, "one\ntwo\nthree\nfour"},
        {"Read data...", 25, "Read data..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapText(QString::fromUtf8(c.text), c.columns), QString::fromUtf8(c.wrapped)) << c.text;
    }
}

TEST(TextWrapTest, CountsCharactersNotBytes) {
    const QString text = QString::fromUtf8("äääää ööööö");
    // "äääää ööööö" is 11 characters but 22 UTF-8 bytes. It fits exactly in 11 columns and breaks
    // at 8.
    EXPECT_EQ(WrapText(text, 8), QString::fromUtf8("äääää\nööööö"));
    EXPECT_EQ(WrapText(text, 11), text);
}

TEST(TextWrapTest, LongMessageLinesStayWithinSeventyColumns) {
    const QString text =
        QStringLiteral("The selected volume already exists in the collection. Would you like to update it?");
    const QString wrapped = WrapText(text, kMessageWrapColumns);
    // Every line stays within kMessageWrapColumns, and turning the line ends back into spaces
    // restores the text, so each break used up exactly one space.
    for (const QString& line : wrapped.split(u'\n')) EXPECT_LE(line.size(), kMessageWrapColumns);
    EXPECT_EQ(QString(wrapped).replace(u'\n', u' '), text);
}

}  // namespace
}  // namespace velmora
