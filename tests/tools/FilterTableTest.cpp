// The replacement table: the filter file's format and the order the pairs apply in.
#include "tools/FilterTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Pairs apply from the last one back: for "ab", b→c gives "ac", then a→b gives "bc". Inserted text
// is not scanned again, so a→aa turns "aa" into "aaaa". Matching is case sensitive, a pair with an
// empty key changes nothing, and the outer blanks of " A/B " are removed.
TEST(FilterTableTest, AppliesFromTheLastPairWithoutRescanningInsertedText) {
    struct Case {
        ReplacementTable table;
        std::string text, expected;
    } cases[] = {
        {{{"a", "b"}, {"b", "c"}}, "ab", "bc"},
        {{{"ä", "ae"}}, "Bär", "Baer"},
        {{{"A", "x"}}, "a", "a"},
        {{{"a", "aa"}}, "aa", "aaaa"},
        {{{"", "x"}, {"/", ""}}, " A/B ", "AB"},
        {{}, "AC/DC", "AC/DC"},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyReplacementTable(c.text, c.table), c.expected) << c.text;
}

TEST(FilterTableTest, GrowthIsCapped) {
    // Each of 100 pairs would make every a ten; nullopt shows that a result past the cap is
    // refused, not returned.
    ReplacementTable table(100, ReplacementPair{"a", "aaaaaaaaaa"});
    EXPECT_EQ(ApplyReplacementTable("aaaa", table), std::nullopt);
}

TEST(FilterTableTest, FileRoundTripAndItsOddLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vlm.flt");
    ReplacementTable table = DefaultReplacementTable();
    // A missing file gives kMissing and leaves the nine default pairs in place.
    EXPECT_EQ(LoadFilterFile(path, table), FilterFileState::kMissing);
    EXPECT_EQ(table.size(), 9u);

    // The pair with an empty key is written but dropped when read back, as expected below shows.
    table.push_back({"", "lost"});
    table.push_back({"ä", "ae"});
    ASSERT_TRUE(SaveFilterFile(path, table));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each pair is one line: byte 1, the key in UTF-8, byte 2, the value, byte 3 and CRLF.
    EXPECT_TRUE(bytes.startsWith("\x01\\\x02\x03\r\n\x01/\x02\x03\r\n"));
    EXPECT_TRUE(bytes.endsWith("\x01\x02lost\x03\r\n\x01\xC3\xA4\x02" "ae\x03\r\n"));
    file.close();

    ReplacementTable read;
    ASSERT_EQ(LoadFilterFile(path, read), FilterFileState::kRead);
    ReplacementTable expected = DefaultReplacementTable();
    expected.push_back({"ä", "ae"});
    EXPECT_EQ(read, expected);

    // Windows-1252, mixed line ends, a line without character 2, an empty file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The Windows-1252 key is read as the UTF-8 "ä"; the line without byte 2 is dropped; a value
    // with no closing byte 3 comes back empty.
    file.write("\x01\xE4\x02" "ae\x03\r\x01x\x03\n\x01y\x02z\r\n");
    file.close();
    ASSERT_EQ(LoadFilterFile(path, read), FilterFileState::kRead);
    EXPECT_EQ(read, (ReplacementTable{{"ä", "ae"}, {"y", ""}}));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    ASSERT_EQ(LoadFilterFile(path, read), FilterFileState::kRead);
    // An empty file is read and empties the table, while a missing one keeps the defaults.
    EXPECT_TRUE(read.empty());
}

TEST(FilterTableTest, AnUnreadableFileIsReportedAndKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vlm.flt");
    // A folder in place of the file cannot be read as one.
    ASSERT_TRUE(QDir().mkdir(path));  // a folder where the file should be
    ReplacementTable table = DefaultReplacementTable();
    EXPECT_EQ(LoadFilterFile(path, table), FilterFileState::kUnreadable);
    // The table passed in is left unchanged.
    EXPECT_EQ(table, DefaultReplacementTable());
}

}  // namespace
}  // namespace velmora
