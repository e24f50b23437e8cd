#include "audio/MpegFrameHdr.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace velmora {
namespace {

struct HeaderCase {
    std::array<std::uint8_t, 4> bytes;
    bool valid;
    int version, layer, bitRate, sampleRate, frameLength, paddingSize, channelMode;
};

TEST(MpegFrameHdrTest, DecodesEveryVersionAndLayer) {
    const HeaderCase cases[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, true, 1, 3, 128, 44100, 417, 0, 1},   // MPEG-1 Layer 3, joint stereo
        {{0xFF, 0xFB, 0x92, 0x64}, true, 1, 3, 128, 44100, 418, 1, 1},   // the same, padded
        {{0xFF, 0xF3, 0x84, 0xC4}, true, 2, 3, 64, 24000, 192, 0, 3},    // MPEG-2 Layer 3, mono
        {{0xFF, 0xE3, 0x80, 0x00}, true, 3, 3, 64, 11025, 417, 0, 0},    // MPEG-2.5 Layer 3, stereo
        {{0xFF, 0xFD, 0xC4, 0x80}, true, 1, 2, 256, 48000, 768, 0, 2},   // MPEG-1 Layer 2, dual channel
        {{0xFF, 0xFF, 0xCA, 0x00}, true, 1, 1, 384, 32000, 580, 4, 0},   // MPEG-1 Layer 1, padded
        {{0xFF, 0xF7, 0x80, 0x00}, true, 2, 1, 128, 22050, 276, 0, 0},   // MPEG-2 Layer 1
        {{0xFF, 0xF5, 0xE8, 0x00}, true, 2, 2, 160, 16000, 1440, 0, 0},  // MPEG-2 Layer 2
        {{0xFF, 0xFB, 0x02, 0x00}, true, 1, 3, 0, 44100, 1, 1, 0},       // free format: padding only
        {{0xFF, 0xEB, 0x90, 0x00}, false, 0, 3, -1, -1, 0, 0, 0},        // reserved version
        {{0xFF, 0xF9, 0x90, 0x00}, false, 1, 0, -1, 44100, 0, 0, 0},     // reserved layer
        {{0xFF, 0xFB, 0xF0, 0x00}, false, 1, 3, -1, 44100, 0, 0, 0},     // bit-rate index 15
        {{0xFF, 0xFB, 0x9C, 0x00}, false, 1, 3, 128, -1, 0, 0, 0},       // sample-rate index 3
        {{0xFF, 0x7B, 0x90, 0x64}, false, 1, 3, 128, 44100, 417, 0, 1},  // sync bits incomplete
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TMpegFrameHdr header;
        EXPECT_EQ(header.Decode(c.bytes), c.valid);
        EXPECT_EQ(header.IsValid(), c.valid);
        EXPECT_EQ(header.Version(), c.version);
        EXPECT_EQ(header.Layer(), c.layer);
        EXPECT_EQ(header.BitRate(), c.bitRate);
        EXPECT_EQ(header.SampleRate(), c.sampleRate);
        EXPECT_EQ(header.FrameLength(), c.frameLength);
        EXPECT_EQ(header.PaddingSize(), c.paddingSize);
        EXPECT_EQ(header.ChannelMode(), c.channelMode);
    }
}

TEST(MpegFrameHdrTest, ShortInputKeepsThePreviousHeader) {
    TMpegFrameHdr header;
    EXPECT_FALSE(header.IsValid());
    EXPECT_EQ(header.BitRate(), 0);
    ASSERT_TRUE(header.Decode(std::array<std::uint8_t, 4>{0xFF, 0xFB, 0x90, 0x64}));
    EXPECT_FALSE(header.Decode(std::array<std::uint8_t, 3>{0xFF, 0xEB, 0x00}));
    EXPECT_TRUE(header.IsValid());
    EXPECT_EQ(header.BitRateBps(), 128000);
}

TEST(MpegFrameHdrTest, FindHeaderReturnsTheFirstDecodableSync) {
    // 0xFF 0xFF 0xFF 0xFB decodes as Layer 1 with bit-rate index 15, then 0xFF 0xFF 0xFB 0x90 with
    // index 15 again; the first valid header starts at offset 3.
    const std::vector<std::uint8_t> buffer = {0x00, 0xFF, 0xFF, 0xFF, 0xFB, 0x90, 0x64, 0x00};
    TMpegFrameHdr header;
    EXPECT_EQ(header.FindHeader(buffer), 3);
    EXPECT_EQ(header.BitRate(), 128);

    EXPECT_EQ(header.FindHeader(std::span(buffer).first(6)), -1);  // the header would pass the end
    EXPECT_EQ(header.FindHeader(std::span(buffer).subspan(3, 4)), 0);
    EXPECT_EQ(header.FindHeader({}), -1);
}

}  // namespace
}  // namespace velmora
