/*
 * Tests TMonkey, the reader for .ape audio files, on files built by the support helpers in the
 * older layout (MacFile) and the current descriptor layout (MacCurrentFile). Each case writes
 * bytes to x.ape in a scratch directory and calls ReadFromFile. It then checks header fields, the
 * bit width and duration derived from the format flags, and APE tag texts. A header with bad
 * values still reads, but IsValid is false. A read fails when the file is missing, too short or
 * its offsets fall outside it, and then every field of the earlier read is cleared.
 */
#include "audio/Monkey.h"

#include "support/AudioFormatFiles.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using test::MacFile;
using test::MacCurrentFile;
using test::MacLayout;

class MonkeyTest : public testing::Test {
protected:
    QString Write(const std::string& bytes) { return dir_.Write("x.ape", bytes); }
    test::ScratchDir dir_;
};

// 1764000 stored data bytes at 16-bit stereo 44100 Hz give 1764000 / (44100 * 2 * 2) = 10 s.
TEST_F(MonkeyTest, ReadsHeaderAndStoredWavDataSize) {
    TMonkey mac;
    const std::string file = MacFile({});
    ASSERT_TRUE(mac.ReadFromFile(Write(file)));
    EXPECT_TRUE(mac.IsValid());
    EXPECT_EQ(mac.FileSize(), std::int64_t(file.size()));
    EXPECT_EQ(mac.Version(), 3970);
    EXPECT_EQ(mac.CompressionLevel(), 2000);
    EXPECT_EQ(mac.Channels(), 2);
    EXPECT_EQ(mac.SampleRate(), 44100);
    EXPECT_EQ(mac.TotalFrames(), 100u);
    EXPECT_EQ(mac.FinalFrameBlocks(), 7u);
    EXPECT_EQ(mac.PeakLevel(), 0u);  // cleared: flags 0x04 and 0x10 are missing
    EXPECT_EQ(mac.SeekElements(), 0u);
    EXPECT_EQ(mac.DataSize(), 1764000u);
    EXPECT_EQ(mac.BitsPerSample(), 16);
    EXPECT_DOUBLE_EQ(mac.Duration(), 10.0);
}

// Flag 0x01 gives 8 bits, 0x08 gives 24 bits (and wins over 0x01), and any other value gives 16.
// At 8 bits the same data lasts 20 s, and at 24 bits it lasts 20 / 3 s. 0x04 adds a peak level,
// 0x14 also a seek-element count, and 0x20 removes the stored WAV header and with it the duration.
TEST_F(MonkeyTest, FormatFlagsChooseWidthAndOptionalFields) {
    const struct {
        int flags;
        int bits;
        std::uint32_t peak, seek;
        double duration;
    } cases[] = {
        {0x01, 8, 0, 0, 20.0},
        {0x08, 24, 0, 0, 20.0 / 3},
        {0x09, 24, 0, 0, 20.0 / 3},
        {0x04, 16, 0x1111, 0, 10.0},
        {0x14, 16, 0x1111, 0x2222, 10.0},
        {0x20, 16, 0, 0, 0.0},  // no stored WAV header: no duration
    };
    for (const auto& c : cases) {
        TMonkey mac;
        ASSERT_TRUE(mac.ReadFromFile(Write(MacFile({.flags = c.flags}))));
        EXPECT_EQ(mac.BitsPerSample(), c.bits) << c.flags;
        EXPECT_EQ(mac.PeakLevel(), c.peak) << c.flags;
        EXPECT_EQ(mac.SeekElements(), c.seek) << c.flags;
        EXPECT_DOUBLE_EQ(mac.Duration(), c.duration) << c.flags;
    }
}

// A wrong identifier, zero channels, a zero rate or a rate with the top bit set still read
// successfully but are invalid, so width and duration are 0.
TEST_F(MonkeyTest, InvalidHeadersGiveNoWidthOrDuration) {
    for (const MacLayout& layout : {MacLayout{.id = "MAC_"}, MacLayout{.channels = 0}, MacLayout{.rate = 0},
                                    MacLayout{.rate = 0x80000000}}) {
        TMonkey mac;
        ASSERT_TRUE(mac.ReadFromFile(Write(MacFile(layout))));
        EXPECT_FALSE(mac.IsValid());
        EXPECT_EQ(mac.BitsPerSample(), 0);
        EXPECT_EQ(mac.Duration(), 0);
    }
}

// Each failing read follows a good one, proving that a failure resets FileSize, SampleRate and
// validity instead of keeping the earlier values.
TEST_F(MonkeyTest, ReadFailuresResetEverything) {
    const std::string cases[] = {
        MacFile({.tail = 0}).substr(0, 127),             // shorter than an ID3v1 tag
        MacFile({.headerBytes = 0}),                     // the WAV header would start before the file
        MacFile({.headerBytes = 0xFFFFFFF0}),            // far beyond the end
        MacFile({.headerBytes = 110, .tail = 0}) + std::string(60, 'x'),  // 36 bytes not all there
    };
    for (const std::string& bytes : cases) {
        TMonkey mac;
        ASSERT_TRUE(mac.ReadFromFile(Write(MacFile({}))));
        EXPECT_FALSE(mac.ReadFromFile(Write(bytes))) << bytes.size();
        EXPECT_EQ(mac.FileSize(), 0);
        EXPECT_EQ(mac.SampleRate(), 0);
        EXPECT_FALSE(mac.IsValid());
    }
    TMonkey mac;
    EXPECT_FALSE(mac.ReadFromFile(dir_.Path("missing.ape")));
}

// In the current layout the descriptor locates the header, and the duration is 382752 divided by
// the sample rate. A 60-byte descriptor still leads to the header. Zero frames give a valid file
// with no duration, and zero channels or rate give an invalid one.
TEST_F(MonkeyTest, CurrentLayoutTakesTheHeaderTheDescriptorNames) {
    using test::MacCurrentLayout;
    const struct {
        MacCurrentLayout layout;
        bool valid;
        int bits;
        double duration;
    } cases[] = {
        {{}, true, 16, 382752.0 / 44100},
        {{.version = 3980, .bits = 24, .channels = 1, .rate = 96000}, true, 24, 382752.0 / 96000},
        {{.descriptorBytes = 60}, true, 16, 382752.0 / 44100},  // a longer descriptor of a later version
        {{.totalFrames = 0}, true, 16, 0},
        {{.channels = 0}, false, 0, 0},
        {{.rate = 0}, false, 0, 0},
    };
    for (const auto& c : cases) {
        TMonkey mac;
        ASSERT_TRUE(mac.ReadFromFile(Write(MacCurrentFile(c.layout))));
        EXPECT_TRUE(mac.IsCurrentLayout());
        EXPECT_EQ(mac.IsValid(), c.valid) << c.layout.version;
        EXPECT_EQ(mac.BitsPerSample(), c.bits);
        EXPECT_DOUBLE_EQ(mac.Duration(), c.duration);
    }
    // The descriptor names a header past the end of the file.
    std::string pastTheEnd = MacCurrentFile({});
    pastTheEnd[10] = '\x01';
    TMonkey mac;
    // The read fails and, as with the other failures, FileSize is back to 0.
    EXPECT_FALSE(mac.ReadFromFile(Write(pastTheEnd)));
    EXPECT_EQ(mac.FileSize(), 0);
}

// An APE tag appended after either layout is read: the non-ASCII title comes back as UTF-8, and
// the track text becomes the number 3.
TEST_F(MonkeyTest, ApeTagTextsWithEitherLayout) {
    for (const std::string& audio : {MacFile({}), MacCurrentFile({})}) {
        TMonkey mac;
        ASSERT_TRUE(mac.ReadFromFile(Write(audio + test::ApeTag({{"Title", "Назва"}, {"Track", "3"}}))));
        EXPECT_EQ(mac.Tags().title, "Назва");
        EXPECT_EQ(mac.Tags().track, 3);
    }
}

}  // namespace
}  // namespace velmora
