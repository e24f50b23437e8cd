/*
 * Checks the pure helpers that turn stored numbers into display text: durations, bit-rate
 * estimates and their snapping, channel, version and format names, volume dates and the path part
 * of a volume name. Each test feeds a table of cases through one helper. The input is streamed
 * into every failure message, so a failing row names itself.
 */
#include "core/DerivedValues.h"

#include "platform/LocaleInfo.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DerivedValuesTest, Durations) {
    struct Case {
        std::int64_t seconds;
        const char* longText;
        const char* shortText;
    };
    // The long form always shows hours and lets them grow past two digits: 360000 s is 100 hours.
    // The short form drops a zero hour field. A negative count is shown by its magnitude, so -245
    // prints like 245.
    const Case cases[] = {
        {0, "00:00:00", "00:00"},
        {205, "00:03:25", "03:25"},
        {245, "00:04:05", "04:05"},
        {3723, "01:02:03", "01:02:03"},
        {360000, "100:00:00", "100:00:00"},
        {-245, "00:04:05", "04:05"},  // a variable bit rate file's N2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLongDuration(c.seconds), c.longText) << c.seconds;
        EXPECT_EQ(FormatShortDuration(c.seconds), c.shortText) << c.seconds;
    }
}

TEST(DerivedValuesTest, EstimatedBitrates) {
    // The expectations fit size x 8192 / seconds / 1000: 4700 x 8192 / 293 / 1000 ≈ 131.4 gives
    // 131. A negative length counts by its magnitude. A zero length yields 0 rather than a
    // division.
    EXPECT_EQ(EstimateBitrate(4700, 293), 131);
    EXPECT_EQ(EstimateBitrate(4700, -293), 131);
    EXPECT_EQ(EstimateBitrate(2816, 180), 128);
    EXPECT_EQ(EstimateBitrate(4700, 0), 0);
    // Whole collections: sizes whose size x 8 leaves 32 bits.
    EXPECT_EQ(EstimateBitrate(5'000'000'000, 312'500'000), 131);
}

// An estimate moves to the nearest entry of a rate table chosen by the remaining arguments. A tie
// keeps the lower entry: 144 lies midway between 128 and 160. An estimate a little past the top
// entry clamps to it (330 becomes 320), but one far from every entry gives 0. Some rows ignore the
// estimate and compute a rate, as the WAV rows do from 0. Others pass the estimate through
// unchanged.
TEST(DerivedValuesTest, SnappedBitrates) {
    struct Case {
        const char* what;
        std::int64_t estimate;
        int n3, n4, n5, n6;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"MPEG-1 layer 3", 131, 4410, 2, 1, 3, 128},
        {"free format entry", 10, 4410, 2, 1, 3, 0},
        {"above the largest rate", 330, 4410, 2, 1, 3, 320},
        {"too far from every rate", 1000, 4410, 2, 1, 3, 0},
        {"tie keeps the lower rate", 144, 4410, 2, 1, 3, 128},
        {"MPEG-1 layer 1", 400, 4410, 1, 1, 1, 384},
        {"MPEG-1 layer 2", 200, 4410, 1, 1, 2, 192},
        {"MPEG-2 layer 1", 150, 2205, 1, 2, 1, 144},
        {"MPEG-2.5 layer 3", 9, 1102, 4, 3, 3, 8},
        {"MPEG unknown layer", 131, 4410, 2, 1, 0, 131},
        {"WAV stereo 11025", 0, 1102, 1, 9, 16, 353},
        {"WAV mono", 0, 4410, 4, 9, 16, 706},
        {"WAV stereo", 0, 4410, 1, 9, 16, 1411},
        {"TwinVQ stereo tie", 45, 2205, 1, 10, 10, 40},
        {"TwinVQ mono", 47, 2205, 4, 10, 10, 48},
        {"TwinVQ beyond the table", 2000, 2205, 4, 10, 10, 0},
        {"Monkey's Audio", 700, 4410, 1, 30, 16, 700},
        {"unknown format", 99, 0, 0, 0, 0, 99},
        {"MPEGplus", 180, 4410, 2, 7, 3, 180},
        {"FLAC", 700, 4410, 1, 40, 16, 700},
        {"ALAC", 600, 4410, 1, 51, 16, 600},
        {"WavPack", 500, 4410, 1, 60, 16, 500},
    };
    for (const Case& c : cases) EXPECT_EQ(SnapBitrate(c.estimate, c.n3, c.n4, c.n5, c.n6), c.expected) << c.what;
}

TEST(DerivedValuesTest, Names) {
    EXPECT_EQ(ChannelModeName(1), "Stereo");
    EXPECT_EQ(ChannelModeName(2), "Joint stereo");
    EXPECT_EQ(ChannelModeName(3), "Dual channel");
    EXPECT_EQ(ChannelModeName(4), "Mono");
    // Codes outside the known set give "?" rather than an empty string.
    EXPECT_EQ(ChannelModeName(0), "?");
    EXPECT_EQ(MpegVersionName(3), "2.5");
    EXPECT_EQ(MpegVersionName(4), "?");

    struct Case {
        int n5, n6;
        const char* expected;
    };
    // Both arguments count. For some first values the second picks a suffix: a bit depth in
    // parentheses, a layer, Standard or Radio, or DSD. Some unlisted first values fall back to
    // "MPP" plus the number, as 4 and 99 do.
    const Case formats[] = {
        {0, 3, "?"},           {9, 16, "PCM (16-bit)"}, {10, 10, "Twin VQ"},         {20, 20, "Ogg Vorbis"},
        {30, 24, "MA (24-bit)"}, {4, 0, "MPP 4"},        {7, 3, "MPP 7 Standard"},   {7, 6, "MPP 7"},
        {1, 3, "MPEG 1 Layer 3"}, {3, 2, "MPEG 2.5 Layer 2"}, {1, 0, "?"},           {-1, 1, "?"},
        {8, 2, "MPP 8 Radio"},   {21, 21, "Opus"},        {40, 24, "FLAC (24-bit)"},  {50, 50, "AAC"},
        {51, 16, "ALAC (16-bit)"}, {60, 32, "WavPack (32-bit)"}, {60, 1, "WavPack DSD"}, {52, 52, "AC-3"},
        {53, 53, "E-AC-3"},      {99, 0, "MPP 99"},
    };
    for (const Case& c : formats) EXPECT_EQ(FormatDescription(c.n5, c.n6), c.expected) << c.n5 << "/" << c.n6;
}

TEST(DerivedValuesTest, VolumeDatesAndPaths) {
    // Expected text is built with DateSeparator(), so the test holds whatever separator the locale
    // supplies. The order is day, month, year, with two-digit day and month.
    const QString separator = DateSeparator();
    EXPECT_EQ(FormatVolumeDate(36526), "01" + separator + "01" + separator + "2000");
    EXPECT_EQ(FormatVolumeDate(45000), "15" + separator + "03" + separator + "2023");
    EXPECT_EQ(FormatVolumeDate(0), "30" + separator + "12" + separator + "1899");

    // The path part is everything after the first backslash. A bare label, or one followed only by
    // a backslash, yields empty.
    EXPECT_EQ(VolumePathPart("MYCD\\Music\\Rock"), "Music\\Rock");
    EXPECT_EQ(VolumePathPart("MYCD"), "");
    EXPECT_EQ(VolumePathPart("MYCD\\"), "");
}

}  // namespace
}  // namespace velmora
