/*
 * Checks how each column slot is packed into one signed integer and unpacked for the browser's
 * header. In these values the sign says shown (positive) or hidden (negative or zero), and the
 * rest is alignment × 1000000 + kind × 10000 + width. So 1100070 = 1×1000000 + 10×10000 + 70 is a
 * shown, left-aligned Track column 70 pixels wide. Slot 0 holds the Name column, and ColumnChoices
 * and ApplyColumnChoices move the other twelve between the slot array and an editable list.
 */
#include "browser/ColumnSlots.h"
#include "core/Messages.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Slot 0 is Name, shown. Kinds 1 to 6 (Size to Type) are hidden. The six tag kinds 7 to 12 (Title
// to Comment) are shown, with Track and Year 70 pixels wide.
const ColumnSlotValues kDefaultSlots{1000250, -3010080, -3020080, -3030100, -3040100, -1050100, -1060100,
                                     1070100, 1080100,  1090100,  1100070,  1110070,  1120100};

TEST(ColumnSlotsTest, DecodesKindAlignmentAndWidthOfVisibleSlots) {
    // Only positive slots are returned, in slot order, so index 4 is slot 10, the fifth shown
    // slot.
    const auto columns = VisibleColumns(kDefaultSlots);
    ASSERT_EQ(columns.size(), 7u);  // Name and the six tag columns
    EXPECT_EQ(columns[0].slot, 0);
    EXPECT_EQ(columns[0].kind, int(ColumnKind::Name));
    EXPECT_EQ(columns[0].alignment, ColumnAlignment::Left);
    EXPECT_EQ(columns[0].width, 250);
    EXPECT_EQ(columns[4].slot, 10);
    EXPECT_EQ(columns[4].kind, int(ColumnKind::Track));
    EXPECT_EQ(columns[4].width, 70);

    // 3010080 shows Size right-aligned and 2040100 shows SampleRate centred. Zeroing slot 12 hides
    // Comment, so Year becomes the last column.
    ColumnSlotValues values = kDefaultSlots;
    values[1] = 3010080;
    values[4] = 2040100;
    values[12] = 0;  // zero is hidden
    const auto shown = VisibleColumns(values);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[1].kind, int(ColumnKind::Size));
    EXPECT_EQ(shown[1].alignment, ColumnAlignment::Right);
    EXPECT_EQ(shown[2].kind, int(ColumnKind::SampleRate));
    EXPECT_EQ(shown[2].alignment, ColumnAlignment::Centred);
    EXPECT_EQ(shown.back().kind, int(ColumnKind::Year));
}

TEST(ColumnSlotsTest, StoringAWidthKeepsKindAndAlignment) {
    struct Case {
        int value, width, stored;
    };
    // The width is stored modulo 1000, so 1200 becomes 200 and 10500 becomes 500, and the kind and
    // alignment digits stay as they were.
    const Case cases[] = {
        {1000250, 300, 1000300},
        {3010080, 10, 3010010},
        {1070100, 1200, 1070200},   // 1000 pixels or more come back modulo 1000
        {1070100, 10500, 1070500},  // never into the kind digits
    };
    for (const Case& c : cases) {
        const int stored = SlotWithWidth(c.value, c.width);
        EXPECT_EQ(stored, c.stored) << c.value << " " << c.width;
        EXPECT_EQ(SlotKind(stored), SlotKind(c.value));
        EXPECT_EQ(SlotAlignment(stored), SlotAlignment(c.value));
    }
}

TEST(ColumnSlotsTest, SortColumnFallsBackToTheFirstColumn) {
    // A sort column whose magnitude lies in 1..count is kept with its sign. Zero, or a magnitude
    // above count, becomes 1.
    EXPECT_EQ(CorrectedSortColumn(3, 7), 3);
    EXPECT_EQ(CorrectedSortColumn(-7, 7), -7);
    EXPECT_EQ(CorrectedSortColumn(8, 7), 1);
    EXPECT_EQ(CorrectedSortColumn(-8, 7), 1);
    EXPECT_EQ(CorrectedSortColumn(0, 7), 1);
}

TEST(ColumnSlotsTest, HeadersAndChoiceLabelsComeFromTheMessageTable) {
    // Unknown kinds get "?" as their header. Choice labels ignore the sign and prefix tag columns
    // with "ID3-Tag: ".
    EXPECT_EQ(ColumnHeader(int(ColumnKind::BitRate)), "Bit rate");
    EXPECT_EQ(ColumnHeader(int(ColumnKind::Type)), "Type");
    EXPECT_EQ(ColumnHeader(99), "?");
    EXPECT_EQ(ColumnChoiceLabel(-3010080), "Size");
    EXPECT_EQ(ColumnChoiceLabel(1100070), "ID3-Tag: Track");
}

TEST(ColumnSlotsTest, ChoicesStoreSignedSlotsInListOrder) {
    // There are twelve choices, one per slot 1 to 12. Each carries its slot's value and is shown
    // when that value is positive; slot 0 never appears.
    std::vector<ColumnChoice> choices = ColumnChoices(kDefaultSlots);
    ASSERT_EQ(choices.size(), 12u);
    EXPECT_EQ(choices[0].value, -3010080);
    EXPECT_FALSE(choices[0].shown);
    EXPECT_TRUE(choices[6].shown);

    // Size shown and moved below Duration; Title hidden.
    choices[0].shown = true;
    std::swap(choices[0], choices[1]);
    choices[6].shown = false;
    ColumnSlotValues values = kDefaultSlots;
    // Choices are written back to slots 1 upward in list order, each with its magnitude and a sign
    // from its shown flag. After the swap, hidden Duration lands in slot 1 and shown Size in slot
    // 2, and Title in slot 7 turns negative.
    ApplyColumnChoices(choices, values);
    EXPECT_EQ(values[0], 1000250);  // the name column is never touched
    EXPECT_EQ(values[1], -3020080);
    EXPECT_EQ(values[2], 3010080);
    EXPECT_EQ(values[7], -1070100);
    EXPECT_EQ(values[8], 1080100);
}

}  // namespace
}  // namespace velmora
