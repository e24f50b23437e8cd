/*
 * Checks that report options survive a round trip through Settings, which stores them as plain
 * numbers and flags. It also checks that stored values out of range are read back as defaults.
 */
#include "platform/Settings.h"
#include "report/ReportOptions.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ReportOptionsTest, StoredOptionsReadBack) {
    ReportOptions options;
    options.rows = {true, false, false, true};
    options.included.fill(false);
    options.included[11] = true;
    // The reversed order is still a permutation of columns 1 to 16, so it must read back
    // unchanged.
    options.order = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    options.format = ReportFormat::Html;
    options.markedOnly = true;
    options.sorting = false;
    options.numeration = true;
    options.summary = true;
    Settings settings;
    StoreReportOptions(options, settings);
    // Html is stored as format 3, and marked-only as scanning scope 2.
    EXPECT_EQ(settings.ReportFormat, 3);
    EXPECT_EQ(settings.ReportScanning, 2);
    EXPECT_TRUE(settings.ReportItems[15]);  // value 4 + 12 holds column 12
    const ReportOptions read = ReportOptionsFrom(settings);
    EXPECT_EQ(read.rows, options.rows);
    EXPECT_EQ(read.included, options.included);
    EXPECT_EQ(read.order, options.order);
    EXPECT_EQ(read.format, options.format);
    EXPECT_TRUE(read.markedOnly && !read.sorting && read.numeration && read.summary);
}

TEST(ReportOptionsTest, ValuesOutOfRangeGiveWayToDefaults) {
    const ReportOptions defaults;
    struct Case {
        const char* what;
        void (*spoil)(Settings&);
    };
    // Each case breaks one value. A column list must be a permutation of 1 to 16, format 0 and
    // format 4 are out of range, and scope 3 is rejected.
    const Case cases[] = {
        {"a column twice", [](Settings& s) { s.ReportItemsIndex[3] = 1; }},
        {"column 0", [](Settings& s) { s.ReportItemsIndex[0] = 0; }},
        {"column 17", [](Settings& s) { s.ReportItemsIndex[15] = 17; }},
        {"format 0", [](Settings& s) { s.ReportFormat = 0; }},
        {"format 4", [](Settings& s) { s.ReportFormat = 4; }},
        {"scope 3", [](Settings& s) { s.ReportScanning = 3; }},
    };
    for (const Case& c : cases) {
        Settings settings;
        // The format starts in range, so only the spoiled value is out of range.
        settings.ReportFormat = 1;
        c.spoil(settings);
        const ReportOptions read = ReportOptionsFrom(settings);
        EXPECT_EQ(read.order, defaults.order) << c.what;
        EXPECT_EQ(read.format, ReportFormat::Text) << c.what;
        EXPECT_FALSE(read.markedOnly) << c.what;
    }
}

}  // namespace
}  // namespace velmora
