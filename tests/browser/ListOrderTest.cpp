/*
 * Checks the order of browser rows. Each row's folder flag and displayed text become a key through
 * ListOrder::MakeKey, and Sorted returns the row indices in display order. ListOrder takes a
 * column kind, whether the column is the first one, and whether the order is descending. Folders
 * sort before files, size and bit-rate texts compare by length before content, other columns
 * compare without case, and rows with equal keys keep their input order.
 */
#include "browser/ColumnSlots.h"
#include "browser/ListOrder.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct Row {
    bool folder;
    QString text;
};

// Builds a key per row, then maps the sorted indices back to texts. Folders get a "+" prefix so
// the expectations show where they land.
QStringList SortedTexts(const ListOrder& order, const std::vector<Row>& rows) {
    std::vector<ListOrder::Key> keys;
    for (const Row& row : rows) keys.push_back(order.MakeKey(row.folder, row.text));
    QStringList texts;
    for (int i : order.Sorted(keys)) texts << (rows[size_t(i)].folder ? "+" : "") + rows[size_t(i)].text;
    return texts;
}

TEST(ListOrderTest, FoldersComeFirstAndDescendingReversesEverything) {
    const std::vector<Row> rows{{false, "b.mp3"}, {true, "Zeta"}, {false, "A.mp3"}, {true, "alpha"}};
    EXPECT_EQ(SortedTexts(ListOrder(int(ColumnKind::Name), true, false), rows),
              QStringList({"+alpha", "+Zeta", "A.mp3", "b.mp3"}));
    // Descending reverses the whole list, so folders end up last instead of first.
    EXPECT_EQ(SortedTexts(ListOrder(int(ColumnKind::Name), true, true), rows),
              QStringList({"b.mp3", "A.mp3", "+Zeta", "+alpha"}));
}

TEST(ListOrderTest, SizeAndBitRateSortShorterTextsFirst) {
    const std::vector<Row> rows{
        {false, "10.00 Mb"}, {false, "9.50 Mb"}, {false, "100.25 Mb"}, {false, "9.40 Mb"}};
    // A longer number text counts as larger, so "9.50 Mb" precedes "10.00 Mb". Texts of equal
    // length fall back to text order, so 9.40 comes before 9.50.
    EXPECT_EQ(SortedTexts(ListOrder(int(ColumnKind::Size), false, false), rows),
              QStringList({"9.40 Mb", "9.50 Mb", "10.00 Mb", "100.25 Mb"}));
    const std::vector<Row> rates{{false, "320 Kbps CBR"}, {false, "96 Kbps CBR"}, {false, "128 Kbps VBR"}};
    EXPECT_EQ(SortedTexts(ListOrder(int(ColumnKind::BitRate), false, false), rates),
              QStringList({"96 Kbps CBR", "128 Kbps VBR", "320 Kbps CBR"}));
}

TEST(ListOrderTest, OtherColumnsCompareTextsIgnoringCase) {
    // durations compare as texts: 01:02:03 before 59:00
    const std::vector<Row> durations{{false, "59:00"}, {false, "01:02:03"}};
    // "01:02:03" begins with "0", so it precedes "59:00" although it is longer.
    EXPECT_EQ(SortedTexts(ListOrder(int(ColumnKind::Duration), false, false), durations),
              QStringList({"01:02:03", "59:00"}));
    const std::vector<Row> artists{{false, "beta"}, {false, "Alpha"}, {false, "ALPHA"}, {false, ""}};
    EXPECT_EQ(SortedTexts(ListOrder(int(ColumnKind::Artist), false, false), artists),
              QStringList({"", "Alpha", "ALPHA", "beta"}));  // equal texts keep their order
    // the first column always sorts by caption, whatever its slot's kind
    const std::vector<Row> captions{{false, "b"}, {false, "A"}};
    // With the first-column flag the Size kind is ignored, and "A" precedes "b" as captions.
    EXPECT_EQ(SortedTexts(ListOrder(int(ColumnKind::Size), true, false), captions), QStringList({"A", "b"}));
}

}  // namespace
}  // namespace velmora
