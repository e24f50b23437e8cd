/*
 * Tests TOggVorbis against two real oggenc files and against files built by OggFile from an
 * OggLayout, where each test sets only the fields it needs. They check the stream header values,
 * the comment fields and vendor string, and how the track number is parsed. They also check how
 * out-of-range header values and oversized counts or lengths are handled, and how the duration and
 * bit rate are derived from the last page or the nominal rate. Failing or foreign input must reset
 * or invalidate earlier results.
 */
#include "audio/OggVorbis.h"

#include "support/AudioFormatFiles.h"
#include "support/ScratchDir.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using test::OggFile;
using test::OggLayout;

// Every file the fixture writes goes under the one name "x.ogg". Read records a non-fatal failure
// when ReadFromFile returns false, then still returns the reader for further checks.
class OggVorbisTest : public testing::Test {
protected:
    QString Write(const std::string& bytes) { return dir_.Write("x.ogg", bytes); }
    TOggVorbis Read(const OggLayout& layout) {
        TOggVorbis ogg;
        EXPECT_TRUE(ogg.ReadFromFile(Write(OggFile(layout))));
        return ogg;
    }
    test::ScratchDir dir_;
};

TEST_F(OggVorbisTest, ReadsStreamAndCommentsOfOggenc) {
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadFromFile(test::TestDataPath("formats/ogg_comments_mono22k.ogg")));
    EXPECT_TRUE(ogg.Valid());
    EXPECT_FALSE(ogg.HasErrors());
    EXPECT_EQ(ogg.FileSize(), 6725);
    EXPECT_EQ(ogg.Channels(), 1);
    EXPECT_EQ(ogg.SampleRate(), 22050u);
    EXPECT_EQ(ogg.NominalBitRate(), 24);
    EXPECT_EQ(ogg.Samples(), 66150u);
    EXPECT_DOUBLE_EQ(ogg.Duration(), 3.0);
    EXPECT_EQ(ogg.BitRate(), 18);  // 6725 / 3 / 125 = 17.9
    EXPECT_EQ(ogg.Title(), "Café ✓");
    EXPECT_EQ(ogg.Artist(), "Ogg Band");
    EXPECT_EQ(ogg.Album(), "Ogg Album");
    EXPECT_EQ(ogg.Date(), "2001");
    EXPECT_EQ(ogg.Track(), 3);  // "tracknumber=3/12", the name in lower case
    EXPECT_EQ(ogg.Comment(), "made by oggenc");
    EXPECT_EQ(ogg.Vendor().rfind("Xiph.Org libVorbis", 0), 0u) << ogg.Vendor();
}

TEST_F(OggVorbisTest, HighResolutionRateIsValid) {
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadFromFile(test::TestDataPath("formats/ogg_mono_96k.ogg")));
    EXPECT_EQ(ogg.SampleRate(), 96000u);
    EXPECT_EQ(ogg.NominalBitRate(), 0);  // -1 in the header: no nominal rate
    EXPECT_DOUBLE_EQ(ogg.Duration(), 1.0);
    EXPECT_FALSE(ogg.HasErrors());
}

// Channels other than 1 or 2 and rates outside 8000..192000 become 0, and either one sets
// HasErrors. The nominal rate is kept only from 16000 to 350999 bit/s and is reported truncated to
// kbit/s, so 350999 gives 350 and 15999 gives 0.
TEST_F(OggVorbisTest, HeaderValuesOutsideTheirRangesBecomeZero) {
    const struct {
        int channels;
        std::uint32_t rate, nominal;
        int wantChannels;
        std::uint32_t wantRate;
        int wantNominal;
    } cases[] = {
        {2, 7999, 15999, 2, 0, 0},      {2, 8000, 16000, 2, 8000, 16},
        {1, 192000, 350999, 1, 192000, 350}, {2, 192001, 351000, 2, 0, 0},
        {3, 44100, 128000, 0, 44100, 128},   {0, 44100, 0xFFFFFFFF, 0, 44100, 0},
    };
    for (const auto& c : cases) {
        const TOggVorbis ogg = Read({.channels = c.channels, .rate = c.rate, .nominal = c.nominal});
        EXPECT_TRUE(ogg.Valid());
        EXPECT_EQ(ogg.Channels(), c.wantChannels);
        EXPECT_EQ(ogg.SampleRate(), c.wantRate);
        EXPECT_EQ(ogg.NominalBitRate(), c.wantNominal);
        // HasErrors is asserted only for the cases where a channel count or rate was zeroed.
        if (c.wantChannels == 0 || c.wantRate == 0) {
            EXPECT_TRUE(ogg.HasErrors());
        }
    }
}

TEST_F(OggVorbisTest, LongCommentIsCutAndTheNextStillRead) {
    // 1000 bytes with the name are cut to 250, which leaves 244 't' after "TITLE=". "Album=" shows
    // that field names match in any case.
    const std::string longTitle = "TITLE=" + std::string(994, 't');
    // 249 bytes and a two-byte character across the 250-byte cut: the character is left out.
    const std::string splitArtist = "ARTIST=" + std::string(242, 'a') + "é";
    const TOggVorbis ogg = Read({.comments = {longTitle, splitArtist, "Album=Third", "bogus"}});
    EXPECT_EQ(ogg.Title(), std::string(244, 't'));
    EXPECT_EQ(ogg.Artist(), std::string(242, 'a'));
    EXPECT_EQ(ogg.Album(), "Third");
    EXPECT_EQ(ogg.Vendor(), "bogus");  // a later text without "=" replaces the vendor string
}

TEST_F(OggVorbisTest, TrackNumberForms) {
    const struct {
        const char* value;
        int track;
    } cases[] = {{"3/12", 3}, {" 7 ", 7}, {"12/", 12}, {"07", 7}, {"abc", 0}, {"", 0}, {"4294967296", 0}, {"-2", -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(Read({.comments = {std::string("TrackNumber=") + c.value}}).Track(), c.track) << c.value;
    }
}

TEST_F(OggVorbisTest, CountsAndLengthsBeyondTheFileEndTheComments) {
    // A count far beyond the comments present ends reading at the file end, keeping what was read
    // and raising no error.
    const TOggVorbis many = Read({.comments = {"TITLE=only"}, .commentCount = 0xFFFFFFFE});
    EXPECT_EQ(many.Title(), "only");
    EXPECT_FALSE(many.HasErrors());
    const TOggVorbis longOne = Read({.comments = {"TITLE=x"}, .commentCount = 2});
    EXPECT_EQ(longOne.Title(), "x");
    std::string bytes = OggFile({.vendor = "v", .comments = {"TITLE=never"}});
    bytes[58 + 7] = '\xff';  // the vendor length near 2^32
    bytes[58 + 10] = '\xff';
    TOggVorbis hugeVendor;
    ASSERT_TRUE(hugeVendor.ReadFromFile(Write(bytes)));
    EXPECT_EQ(hugeVendor.Title(), "");
    // The vendor length swallows the comments, but the sample count from the last page is still
    // read.
    EXPECT_EQ(hugeVendor.Samples(), 441000u);
}

TEST_F(OggVorbisTest, LastPageFarFromTheEndLeavesTheNominalRate) {
    // 12010 bytes are searched: a page header 12030 bytes before the end is not found.
    const TOggVorbis far = Read({.channels = 2, .nominal = 128000, .trailingBytes = 12030 - 27});
    EXPECT_EQ(far.Samples(), 0u);
    // With no sample count, the duration comes from the nominal rate: FileSize * 8 / 128000
    // seconds.
    EXPECT_DOUBLE_EQ(far.Duration(), double(far.FileSize()) / 128 / 2 / 125 * 2);
    EXPECT_FALSE(far.HasErrors());
    // 11900 trailing bytes stay inside the searched window, so the last page gives 441000 samples,
    // which is 10 s here.
    const TOggVorbis near = Read({.trailingBytes = 11900});
    EXPECT_EQ(near.Samples(), 441000u);
    EXPECT_DOUBLE_EQ(near.Duration(), 10.0);
}

TEST_F(OggVorbisTest, NoDurationMeansErrorsNotDivisions) {
    // With no granule and no nominal rate, Duration and BitRate stay 0 and HasErrors is set
    // instead of dividing by zero.
    const TOggVorbis silent = Read({.nominal = 0, .granule = 0});
    EXPECT_EQ(silent.Duration(), 0);
    EXPECT_EQ(silent.BitRate(), 0);
    EXPECT_TRUE(silent.HasErrors());
    const TOggVorbis noRate = Read({.rate = 0});
    EXPECT_EQ(noRate.Duration(), 0);
    EXPECT_TRUE(noRate.HasErrors());
}

TEST_F(OggVorbisTest, ShortAndForeignFiles) {
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadFromFile(test::TestDataPath("formats/ogg_mono_96k.ogg")));
    // A 57-byte file fails and clears the values of the earlier successful read, so the sample
    // rate drops back to 0.
    EXPECT_FALSE(ogg.ReadFromFile(Write(OggFile({}).substr(0, 57))));
    EXPECT_FALSE(ogg.Valid());
    EXPECT_EQ(ogg.SampleRate(), 0u);
    std::string opus = OggFile({});
    // A different codec id in the first packet still reads as a file, but it is not valid and no
    // comments are taken.
    opus.replace(28, 7, "OpusHea");
    EXPECT_TRUE(ogg.ReadFromFile(Write(opus)));
    EXPECT_FALSE(ogg.Valid());
    EXPECT_EQ(ogg.Title(), "");
}

}  // namespace
}  // namespace velmora
