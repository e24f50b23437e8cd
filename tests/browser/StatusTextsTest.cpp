/*
 * Checks the six status bar panels for one file, for one folder or volume, and for a selection of
 * several items. A file shows size, duration, bit-rate mode and rate, sample rate, channel mode
 * and type. A folder or volume replaces the last three with its folder and file counts and its
 * volume's date. A selection shows totals and counts of the selected items.
 */
#include "browser/StatusTexts.h"
#include "platform/LocaleInfo.h"
#include "support/CollectionBuilder.h"
#include "support/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;

QStringList Panels(const StatusTexts& texts) { return QStringList(texts.begin(), texts.end()); }

// The expected date uses the locale's separator, so the test does not depend on the machine's
// settings.
QString Date2000() { return "01" + DateSeparator() + "01" + DateSeparator() + "2000"; }

class StatusTextsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The volume's fifth number, 36526, is the date that both the volume and Pop show as
        // Date2000().
        volume_ = AppendVolume(tree_, "MYCD\\Music", {11264, 720, 2, 4, 36526, 1234});
        pop_ = AppendFolder(tree_, 2, "Pop", {5632, 360, 0, 2});
        cbr_ = AppendFile(tree_, 3, "a.mp3", {{2816, 180, 4410, 1, 1, 3}, {}});
        vbr_ = AppendFile(tree_, 3, "b.mp3", {{2816, -180, 4410, 2, 1, 3}, {}});
        rock_ = AppendFolder(tree_, 2, "Rock", {5632, 360, 0, 2});
        AppendFile(tree_, 3, "c.ogg", {{2816, 180, 4410, 4, 20, 20}, {}});
        AppendFile(tree_, 3, "d.wav", {{2816, 180, 2205, 4, 9, 16}, {}});
        // A file of 1000000 KiB with every other number zero.
        loose_ = AppendFile(tree_, 2, "e.mp3", {{1000000, 0, 0, 0, 0, 0}, {}});
    }

    CollectionTree tree_ = test::HeaderOnlyTree();
    Position volume_, pop_, cbr_, vbr_, rock_, loose_;
};

TEST_F(StatusTextsTest, OneFile) {
    EXPECT_EQ(Panels(ItemStatusTexts(tree_, cbr_)), QStringList({"2.75 Mb", "00:03:00 H:M:S", "CBR 128 Kbps",
                                                                 "44100 Hz", "Stereo", "MPEG 1 Layer 3"}));
    EXPECT_EQ(Panels(ItemStatusTexts(tree_, vbr_)),
              QStringList({"2.75 Mb", "00:03:00 H:M:S", "VBR 128 Kbps", "44100 Hz", "Joint stereo",
                           "MPEG 1 Layer 3"}));
    // A zero duration gives 0 Kbps, and zero channel mode and layer show as "?".
    EXPECT_EQ(Panels(ItemStatusTexts(tree_, loose_)),
              QStringList({"0.95 GB", "00:00:00 H:M:S", "CBR 0 Kbps", "0 Hz", "?", "?"}));
}

TEST_F(StatusTextsTest, OneFolderOrVolumeShowsItsCountsAndItsVolumesDate) {
    // 5632 KiB / 1024 = 5.5 Mb, and 5632 × 8192 / 360 / 1000 ≈ 128 Kbps, labelled ABR for a
    // folder.
    EXPECT_EQ(Panels(ItemStatusTexts(tree_, pop_)), QStringList({"5.5 Mb", "00:06:00 H:M:S", "ABR 128 Kbps",
                                                                 "0 Folder(s)", "2 File(s)", Date2000()}));
    EXPECT_EQ(Panels(ItemStatusTexts(tree_, volume_)), QStringList({"11 Mb", "00:12:00 H:M:S", "ABR 128 Kbps",
                                                                    "2 Folder(s)", "4 File(s)", Date2000()}));
}

TEST_F(StatusTextsTest, SeveralItemsShowTotalsAndCounts) {
    // Sizes add up to 5632 + 5632 + 2816 + 2816 + 1000000 = 1016896 KiB ≈ 0.97 GB, and durations
    // to 360 + 360 + 180 + 180 (the VBR −180 counted by magnitude) + 0 = 1080 s. That gives
    // 1016896 × 8192 / 1080 / 1000 ≈ 7713 Kbps. Counts cover only the selected items themselves,
    // and a position given twice is counted twice.
    EXPECT_EQ(Panels(SelectionStatusTexts(tree_, {pop_, rock_, cbr_, vbr_, loose_})),
              QStringList(
                  {"0.97 GB", "00:18:00 H:M:S", "ABR 7713 Kbps", "2 Folder(s)", "3 File(s)", "5 Object(s)"}));
    // without any duration there is no average bit rate
    EXPECT_EQ(Panels(SelectionStatusTexts(tree_, {loose_, loose_})),
              QStringList({"1.91 GB", "00:00:00 H:M:S", "", "0 Folder(s)", "2 File(s)", "2 Object(s)"}));
}

}  // namespace
}  // namespace velmora
