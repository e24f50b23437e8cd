#include "audio/Monkey.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

void PutLE(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += char(value >> (8 * i));
}

struct MacLayout {
    std::string id = "MAC ";
    int flags = 0;
    int channels = 2;
    std::uint32_t rate = 44100;
    std::uint32_t headerBytes = 44;
    std::uint32_t dataSize = 1764000;  // 10 s of 16-bit stereo at 44100 Hz
    std::size_t tail = 200;
};

// The older header: fixed fields, peak level and seek elements when flagged, then the stored
// 44-byte WAV header whose data size the reader takes.
std::string MacFile(const MacLayout& layout) {
    std::string file = layout.id;
    PutLE(file, 3970, 2);  // version
    PutLE(file, 2000, 2);  // compression level
    PutLE(file, std::uint32_t(layout.flags), 2);
    PutLE(file, std::uint32_t(layout.channels), 2);
    PutLE(file, layout.rate, 4);
    PutLE(file, layout.headerBytes, 4);
    PutLE(file, 0, 4);      // terminating bytes
    PutLE(file, 100, 4);    // total frames
    PutLE(file, 7, 4);      // final frame blocks
    PutLE(file, 0x1111, 4); // peak level, or the WAV header when not flagged
    PutLE(file, 0x2222, 4); // seek elements, or the WAV header when not flagged
    const std::size_t wavStart = 32 + ((layout.flags & 0x04) ? 4 : 0) + ((layout.flags & 0x10) ? 4 : 0);
    file.resize(wavStart + 40, 'w');
    PutLE(file, layout.dataSize, 4);
    file.append(layout.tail, '\x33');
    return file;
}

class MonkeyTest : public testing::Test {
protected:
    QString Write(const std::string& bytes) { return dir_.Write("x.ape", bytes); }
    test::ScratchDir dir_;
};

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

}  // namespace
}  // namespace velmora
