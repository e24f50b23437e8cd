/*
 * Checks the rows of the volume list and their sorting. VolumeListRows turns each volume of the
 * tree into a row in collection order. The name is either cut at the first backslash or kept in
 * full, and is decoded from its stored escapes; a row's Text gives the cell for a column.
 * SortVolumeListRows orders rows by one column, ascending or descending, and rows with equal keys
 * keep their existing order either way.
 */
#include "browser/VolumeList.h"

#include "support/CollectionBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// Volumes with (size KiB, duration s, date) chosen so that every column orders them differently.
CollectionTree Volumes() {
    CollectionTree tree = test::HeaderOnlyTree();
    test::AppendVolume(tree, "beta\\Jazz", {1000, 100, 0, 1, 40002, 1});  // 10 KiB/s
    test::AppendVolume(tree, "Alpha", {3000, 0, 0, 1, 40000, 2});         // no duration: 0
    test::AppendVolume(tree, "GAMMA", {500, 200, 0, 1, 40001, 3});        // 2.5 KiB/s
    test::AppendVolume(tree, "alpha", {2000, 100, 0, 1, 40003, 4});       // 20 KiB/s
    return tree;
}

std::vector<std::string> Order(const std::vector<VolumeListRow>& rows) {
    std::vector<std::string> names;
    for (const VolumeListRow& row : rows) names.push_back(row.name.toStdString());
    return names;
}

TEST(VolumeListTest, RowsFollowTheCollectionAndTheViewTreesNames) {
    const CollectionTree tree = Volumes();
    EXPECT_EQ(Order(VolumeListRows(tree, false)),
              (std::vector<std::string>{"beta", "Alpha", "GAMMA", "alpha"}));
    const std::vector<VolumeListRow> rows = VolumeListRows(tree, true);
    EXPECT_EQ(rows[0].name.toStdString(), "beta\\Jazz");
    // 1000 × 8192 / 100 / 1000 ≈ 81.9 is shown as "081": the rate loses its fraction and is padded
    // to three digits.
    EXPECT_EQ(rows[0].Text(VolumeListColumn::BitRate).toStdString(), "081 Kbps ABR");
    // Without a duration there is no rate, and the cell is empty.
    EXPECT_EQ(rows[1].Text(VolumeListColumn::BitRate).toStdString(), "");  // no duration
    // 3000 / 1024 ≈ 2.93 Mb, and GAMMA's 200 s shows as 00:03:20.
    EXPECT_EQ(rows[1].Text(VolumeListColumn::Size).toStdString(), "2.93 Mb");
    EXPECT_EQ(rows[2].Text(VolumeListColumn::Duration).toStdString(), "00:03:20");
}

TEST(VolumeListTest, NamesShowDecoded) {
    CollectionTree tree = test::HeaderOnlyTree();
    test::AppendVolume(tree, "Trail%20\\Caf%E9", {1, 1, 0, 1, 40000, 1});
    EXPECT_EQ(VolumeListRows(tree, false)[0].name, QString("Trail "));
    // Only the short form stops at the backslash. Both forms decode %20 to a space and show the
    // lone %E9 byte as U+FFFD.
    EXPECT_EQ(VolumeListRows(tree, true)[0].name, QString("Trail \\Caf") + QChar::ReplacementCharacter);
}

TEST(VolumeListTest, EachColumnSortsBothWays) {
    struct Case {
        VolumeListColumn column;
        std::vector<std::string> ascending;
    };
    // The bit-rate order follows KiB per second, with Alpha's missing duration counting as 0.
    // Dates 40000 to 40003 and the sizes give the other orders.
    const std::vector<Case> cases = {
        // case ignored; equal names keep their collection order
        {VolumeListColumn::Volume, {"Alpha", "alpha", "beta", "GAMMA"}},
        {VolumeListColumn::Date, {"Alpha", "GAMMA", "beta", "alpha"}},
        {VolumeListColumn::Size, {"GAMMA", "beta", "alpha", "Alpha"}},
        {VolumeListColumn::Duration, {"Alpha", "beta", "alpha", "GAMMA"}},
        {VolumeListColumn::BitRate, {"Alpha", "GAMMA", "beta", "alpha"}},
    };
    const CollectionTree tree = Volumes();
    for (const Case& c : cases) {
        std::vector<VolumeListRow> rows = VolumeListRows(tree, false);
        SortVolumeListRows(rows, c.column, false);
        EXPECT_EQ(Order(rows), c.ascending) << int(c.column);
        SortVolumeListRows(rows, c.column, true);
        // Descending is the exact reverse except where keys tie. The equal names Alpha and alpha,
        // and the equal durations of beta and alpha, keep their collection order instead of
        // flipping.
        std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
        if (c.column == VolumeListColumn::Volume) descending = {"GAMMA", "beta", "Alpha", "alpha"};
        if (c.column == VolumeListColumn::Duration) descending = {"GAMMA", "beta", "alpha", "Alpha"};
        EXPECT_EQ(Order(rows), descending) << int(c.column);
    }
}

}  // namespace
}  // namespace velmora
