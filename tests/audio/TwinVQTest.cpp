/*
 * Tests for the TwinVQ reader, run on VQF files built by the shared test helpers or assembled by
 * hand. Each test writes bytes to one scratch file, reads them with TTwinVQ, and checks its
 * accessors. The checks cover header fields, text chunks, accepted ranges of channel, rate and
 * bit-rate fields, and where the chunk walk stops. Files too short to read are told apart from
 * files that read but are not VQF.
 */
#include "audio/TwinVQ.h"

#include "support/AudioFormatFiles.h"
#include "support/Id3v2Tags.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using test::VqfChunk;
using test::VqfFile;

// Each call to Write replaces the same x.vqf in the scratch directory, so a test's reads never see
// each other's files.
class TwinVQTest : public testing::Test {
protected:
    QString Write(const std::string& bytes) { return dir_.Write("x.vqf", bytes); }
    // A failed read is reported as a test failure, but the reader is still returned so the test
    // goes on to check its fields.
    TTwinVQ Read(const std::string& bytes) {
        TTwinVQ vqf;
        EXPECT_TRUE(vqf.ReadFromFile(Write(bytes)));
        return vqf;
    }
    test::ScratchDir dir_;
};

TEST_F(TwinVQTest, ReadsHeaderAndInformationChunks) {
    const std::string comment(300, 'c');
    const std::string file = VqfFile({.chunks = {{"NAME", "Title"}, {"COMT", comment}, {"AUTH", "Author"},
                                                 {"(c) ", "Copyright"}, {"FILE", "orig.wav"}, {"XTRA", "skip"}}});
    const TTwinVQ vqf = Read(file);
    EXPECT_TRUE(vqf.Valid());
    EXPECT_FALSE(vqf.HasErrors());
    EXPECT_EQ(vqf.Channels(), 2);
    EXPECT_EQ(vqf.BitRate(), 48);
    EXPECT_EQ(vqf.SampleRate(), 44100);
    EXPECT_EQ(vqf.FileSize(), std::int64_t(file.size()));
    // The audio bytes behind the header chunks, less 20: 60000 - 16 + 4 bytes of "DATA" and size.
    const std::int64_t headerSize = std::int64_t(file.size()) - 60000 - 4 - 16;
    // The header size cancels out, so this is 60000 / 125 / 48 = 10 s: bytes over 125 give
    // kilobits, and kilobits over the 48 kbit/s rate give seconds.
    EXPECT_DOUBLE_EQ(vqf.Duration(), double(std::int64_t(file.size()) - headerSize - 20) / 125 / 48);
    EXPECT_EQ(vqf.Title(), "Title");
    EXPECT_EQ(vqf.Comment(), std::string(250, 'c'));  // the first 250 bytes; later chunks still read
    EXPECT_EQ(vqf.Author(), "Author");
    EXPECT_EQ(vqf.Copyright(), "Copyright");
    EXPECT_EQ(vqf.OriginalFile(), "orig.wav");
}

TEST_F(TwinVQTest, ChannelAndRateFields) {
    const struct {
        std::uint32_t channelField, rateField;
        int channels;
        std::int32_t rate;
        bool errors;
    } cases[] = {{0, 11, 1, 11025, false}, {1, 22, 2, 22050, false}, {2, 44, 0, 44100, true},
                 {0, 8, 1, 8000, false},   {0, 16, 1, 16000, false}, {0, 48, 1, 48000, true},
                 {0, 7, 1, 7000, true},    {0x10000, 0x1002C, 1, 44100, false}};  // high halves unused
    // The channel field gives 1 or 2 channels for 0 or 1; for 2 it gives 0 channels and an error.
    // The rate field is in kHz, with 11, 22 and 44 meaning 11025, 22050 and 44100 Hz. The rates 48
    // and 7 are still read but flagged as errors.
    for (const auto& c : cases) {
        const TTwinVQ vqf = Read(VqfFile({.channelField = c.channelField, .rateField = c.rateField}));
        EXPECT_EQ(vqf.Channels(), c.channels);
        EXPECT_EQ(vqf.SampleRate(), c.rate);
        EXPECT_EQ(vqf.HasErrors(), c.errors) << c.channelField << ' ' << c.rateField;
    }
}

TEST_F(TwinVQTest, BitRateAndDurationLimits) {
    const struct {
        std::uint32_t bitRate;
        std::size_t audioBytes;
        bool errors;
    } cases[] = {{0, 60000, true}, {7, 60000, true}, {8, 60000, false}, {96, 60000, false}, {97, 60000, true},
                 {96, 1200, false}, {96, 1100, true}, {8, 10'000'030, true}};
    // Bit rates from 8 to 96 are accepted. At 96 kbit/s, 1200 audio bytes (about 0.1 s) pass and
    // 1100 do not, so there is a lower limit on duration. At 8 kbit/s, 10,000,030 bytes (about
    // 10000 s) go past an upper limit.
    for (const auto& c : cases) {
        const TTwinVQ vqf = Read(VqfFile({.bitRate = c.bitRate, .audioBytes = c.audioBytes}));
        EXPECT_EQ(vqf.HasErrors(), c.errors) << c.bitRate << ' ' << c.audioBytes << ' ' << vqf.Duration();
    }
    // A zero bit rate gives a duration of 0, not a division by zero.
    EXPECT_EQ(Read(VqfFile({.bitRate = 0})).Duration(), 0);
}

TEST_F(TwinVQTest, ChunkWalkEndsOnBadIdentifiersAndShortData) {
    // Empty chunks still move the walk on.
    const TTwinVQ empty = Read(VqfFile({.chunks = {{"XTRA", ""}, {"NAME", ""}, {"XTRA", ""}, {"AUTH", "after"}}}));
    EXPECT_EQ(empty.Author(), "after");

    // An identifier holding a control byte ends the walk: the NAME before it is kept and the AUTH
    // after it is never reached.
    std::string controlId = VqfFile({.chunks = {{"NAME", "kept"}, {"A\x01" "BC", ""}, {"AUTH", "never"}}});
    const TTwinVQ stopped = Read(controlId);
    EXPECT_EQ(stopped.Title(), "kept");
    EXPECT_EQ(stopped.Author(), "");

    // The file is built by hand so that the last chunk's size can claim more than the file holds.
    std::string beyond = "TWIN97012000";
    beyond += test::BigEndian32(100);
    beyond += VqfChunk("COMM", std::string("\0\0\0\0\0\0\0\x30\0\0\0\x2c\0\0\0\0", 16));
    beyond += VqfChunk("NAME", "first");
    beyond += VqfChunk("COMT", "short", 0xFFFF);  // data beyond the end of the file
    const TTwinVQ truncated = Read(beyond);
    EXPECT_TRUE(truncated.Valid());
    EXPECT_EQ(truncated.Title(), "first");
    EXPECT_EQ(truncated.Comment(), "");
}

TEST_F(TwinVQTest, ShortAndForeignFiles) {
    TTwinVQ vqf;
    // Cut to 39 bytes, the file is too short to read at all.
    EXPECT_FALSE(vqf.ReadFromFile(Write(VqfFile({}).substr(0, 39))));
    EXPECT_FALSE(vqf.Valid());
    std::string other = VqfFile({});
    // With one byte of the signature changed, the file still reads but is not taken as TwinVQ, and
    // its bit rate stays 0.
    other[11] = '1';
    EXPECT_TRUE(vqf.ReadFromFile(Write(other)));
    EXPECT_FALSE(vqf.Valid());
    EXPECT_EQ(vqf.BitRate(), 0);
}

}  // namespace
}  // namespace velmora
