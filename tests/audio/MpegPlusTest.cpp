#include "audio/MpegPlus.h"

#include "support/AudioFormatFiles.h"
#include "support/MpegStream.h"
#include "support/ScratchDir.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace velmora {
namespace {

using namespace std::string_view_literals;
using test::MpegPlusOlderVersion;
using test::MpegPlusVersion7;

class MpegPlusTest : public testing::Test {
protected:
    TMPEGplus Read(const std::string& bytes, int expectedResult = 0) {
        TMPEGplus mpc;
        EXPECT_EQ(mpc.ReadFromFile(dir_.Write("x.mpc", bytes)), expectedResult);
        return mpc;
    }
    test::ScratchDir dir_;
};

TEST_F(MpegPlusTest, Version7Stream) {
    // 39 frames of 1152 samples at 44100 Hz: 1.02 s, truncated to 1; 16000 bytes give 128 kbit/s.
    for (const char version : {'\x07', '\x17'}) {
        const TMPEGplus mpc = Read(MpegPlusVersion7(39, 16000, 0xA0, 0x40, version));
        EXPECT_TRUE(mpc.IsValid());
        EXPECT_TRUE(mpc.IsVbr());
        EXPECT_EQ(mpc.StreamVersion(), 7);
        EXPECT_EQ(mpc.Duration(), 1);
        EXPECT_EQ(mpc.BitRate(), 128);
        EXPECT_EQ(mpc.FileLength(), 16000);
        EXPECT_EQ(mpc.SampleRate(), 44100);
        EXPECT_EQ(mpc.StereoMode(), 2);
        EXPECT_EQ(mpc.Profile(), 3);
        EXPECT_EQ(mpc.FormatName(), "MPEGplus");
        EXPECT_FALSE(mpc.HasTag());
    }
}

TEST_F(MpegPlusTest, Version7ProfileAndStereoBytes) {
    const struct {
        std::uint8_t profile, stereo;
        int wantProfile, wantStereo;
    } cases[] = {{0x80, 0x3F, 1, 1}, {0x90, 0x40, 2, 2}, {0xA0, 0xC0, 3, 2}, {0xB0, 0x80, 4, 1},
                 {0xC0, 0x7F, 5, 2}, {0xA1, 0x00, 0, 1}, {0x70, 0x00, 0, 1}};
    for (const auto& c : cases) {
        const TMPEGplus mpc = Read(MpegPlusVersion7(39, 16000, c.profile, c.stereo));
        EXPECT_EQ(mpc.Profile(), c.wantProfile) << int(c.profile);
        EXPECT_EQ(mpc.StereoMode(), c.wantStereo) << int(c.stereo);
    }
}

TEST_F(MpegPlusTest, Version7FailuresResetEverything) {
    // No frames; a bit rate outside 32..320 (3000 bytes in 1 s is 24 kbit/s); 2^32-1 frames give a
    // duration so long that the bit rate comes out 0.
    for (const std::string& bytes : {MpegPlusVersion7(0, 16000), MpegPlusVersion7(39, 3000), MpegPlusVersion7(39, 40063), MpegPlusVersion7(0xFFFFFFFF, 16000)}) {
        const TMPEGplus mpc = Read(bytes, -1);
        EXPECT_FALSE(mpc.IsValid());
        EXPECT_EQ(mpc.Duration(), 0);
        EXPECT_EQ(mpc.FileLength(), 0);
        EXPECT_EQ(mpc.StreamVersion(), 0);
        EXPECT_EQ(mpc.FormatName(), "MPEGplus");
    }
    EXPECT_TRUE(Read(MpegPlusVersion7(39, 40062)).IsValid());  // 320.496 rounds to 320
}

TEST_F(MpegPlusTest, OlderStreamVersions) {
    const struct {
        std::string bytes;
        int version, stereo;
        std::int64_t duration;
        int bitRate;
    } cases[] = {
        // Version 4 counts frames in the upper half of the field.
        {MpegPlusOlderVersion(4, 64, 39u << 16, 16000), 4, 1, 1, 128},
        {MpegPlusOlderVersion(5, 64, 39, 16000, 0x01), 5, 2, 1, 128},
        {MpegPlusOlderVersion(6, 64, 78, 16000, 0x80), 6, 1, 2, 64},
        // No frames: the duration comes from the header's bit rate, 24000 / 16000 = 1.5 -> 2.
        {MpegPlusOlderVersion(4, 64, 0x0000FFFF, 24000), 4, 1, 2, 96},
        {MpegPlusOlderVersion(5, 64, 0, 16000), 5, 1, 1, 128},
        // "M" followed by other bytes than "P+" and 7: an older version (byte 1 "P" reads as 6).
        {"MPX\x07" + MpegPlusVersion7(39, 16000).substr(4), 6, 2, 1, 128},
    };
    for (const auto& c : cases) {
        const TMPEGplus mpc = Read(c.bytes);
        EXPECT_TRUE(mpc.IsValid());
        EXPECT_TRUE(mpc.IsVbr());
        EXPECT_EQ(mpc.StreamVersion(), c.version);
        EXPECT_EQ(mpc.StereoMode(), c.stereo);
        EXPECT_EQ(mpc.Duration(), c.duration);
        EXPECT_EQ(mpc.BitRate(), c.bitRate);
    }
}

TEST_F(MpegPlusTest, OlderVersionFailures) {
    // An unknown version; no frames and no bit rate; a bit rate beyond 500 or below 10 kbit/s.
    for (const std::string& bytes : {MpegPlusOlderVersion(7, 64, 39, 16000), MpegPlusOlderVersion(5, 0, 0, 16000),
                                     MpegPlusOlderVersion(5, 64, 39, 62600), MpegPlusOlderVersion(5, 64, 39, 1000)}) {
        const TMPEGplus mpc = Read(bytes, -1);
        EXPECT_FALSE(mpc.IsValid());
        EXPECT_EQ(mpc.FileLength(), 0);
    }
}

TEST_F(MpegPlusTest, SmallMissingAndUnopenableFiles) {
    const TMPEGplus small = Read(MpegPlusVersion7(39, 100));
    EXPECT_FALSE(small.IsValid());
    EXPECT_EQ(small.FileLength(), 0);
    EXPECT_TRUE(Read(MpegPlusVersion7(39, 4000 + 101)).IsValid());  // 101 bytes are enough to look
    TMPEGplus mpc;
    EXPECT_EQ(mpc.ReadFromFile(dir_.Path("missing.mpc")), -1);
    EXPECT_EQ(mpc.ReadFromFile(dir_.Path("")), EINVAL);  // a folder
}

TEST_F(MpegPlusTest, Id3v1TagTextsAreTrimmedAndConverted) {
    std::string bytes = MpegPlusVersion7(39, 16000 - 128);
    const test::Bytes tag = test::Id3v1Tag({.title = " Caf\xE9\t"sv, .artist = "Artist", .album = "Album",
                                            .year = "1999", .comment = "Note  ", .zeroByte = 0, .trackByte = 9});
    bytes.append(tag.begin(), tag.end());
    const TMPEGplus mpc = Read(bytes);
    ASSERT_TRUE(mpc.IsValid());
    EXPECT_TRUE(mpc.HasTag());
    EXPECT_EQ(mpc.Title(), "Café");
    EXPECT_EQ(mpc.Artist(), "Artist");
    EXPECT_EQ(mpc.Album(), "Album");
    EXPECT_EQ(mpc.Year(), "1999");
    EXPECT_EQ(mpc.Comment(), "Note");
    EXPECT_EQ(mpc.Track(), 9);
    EXPECT_EQ(mpc.BitRate(), 128);  // over the whole file, tag included
}

TEST_F(MpegPlusTest, Version8PacketStreamWithApeTag) {
    TMPEGplus mpc;
    ASSERT_EQ(mpc.ReadFromFile(test::TestDataPath("formats/musepack_sv8_44k.mpc")), 0);
    EXPECT_TRUE(mpc.IsValid());
    EXPECT_TRUE(mpc.IsVbr());
    EXPECT_EQ(mpc.StreamVersion(), 8);
    EXPECT_EQ(mpc.SampleRate(), 44100);
    EXPECT_EQ(mpc.Duration(), 1);
    EXPECT_EQ(mpc.StereoMode(), 2);
    EXPECT_EQ(mpc.Profile(), 2);  // encoded with the radio preset
    EXPECT_TRUE(mpc.HasTag());
    EXPECT_EQ(mpc.Title(), "Мюзпак");
    EXPECT_EQ(mpc.Track(), 6);
    EXPECT_EQ(mpc.Year(), "2017");
}

TEST_F(MpegPlusTest, Version8WithoutStreamHeaderOrWithLyingPacketSizes) {
    // "MPCK", then packets of a key and a size that counts the key and itself.
    const std::string noHeader = "MPCK" "RG\x0C" + std::string(9, '\0') + "AP\x10" + std::string(300, '\x55');
    const std::string pastTheEnd = "MPCK" "SH\xFF\xFF\x7F" + std::string(300, '\0');
    const std::string endless = "MPCK" "XX\x80\x80\x80\x80\x80\x80\x80\x80\x80" + std::string(300, '\0');
    // A real stream cut after its first audio packet: 1 s in 600 bytes is below any bit rate.
    const test::Bytes real = test::ReadBytes(test::TestDataPath("formats/musepack_sv8_44k.mpc"));
    const std::string cut(real.begin(), real.begin() + 600);
    for (const std::string& bytes : {noHeader, pastTheEnd, endless, cut}) {
        TMPEGplus mpc = Read(bytes, -1);
        EXPECT_FALSE(mpc.IsValid());
        EXPECT_EQ(mpc.FileLength(), 0);
    }
}

}  // namespace
}  // namespace velmora
