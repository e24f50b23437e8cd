/*
 * Tests TAudioInfo, which finds and confirms the first MPEG audio frame of a file or a region. It
 * then gives the header's fields, whether the bit rate varies, the duration, the ID3v1 tag and the
 * file's size, date and attributes. Most cases write bytes from the test support helpers into a
 * temporary directory and read them through the one info_ object. Each case therefore also checks
 * that a later read replaces what an earlier one found. Recorded encoder files, a region read by
 * AnalyseStream, and unreadable names, FIFOs and permissions cover the rest.
 */
#include "audio/AudioInfo.h"

#include "support/MpegStream.h"
#include "support/TestData.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmora {
namespace {

using test::Bytes;
using test::kMpeg1Layer3At128;

class AudioInfoTest : public testing::Test {
protected:
    QString Write(const Bytes& bytes, const QString& name = "x.mp3") {
        const QString path = dir_.filePath(name);
        test::WriteBytes(path, bytes);
        return path;
    }
    // This returns the shared info_ so that accessors can be chained. Its settings, such as
    // MaxScan, persist across reads within a test.
    TAudioInfo& Read(const Bytes& bytes) {
        info_.ReadFromFile(Write(bytes));
        return info_;
    }
    // The zero bytes in front put the first frame header exactly at offset.
    static Bytes FramesAt(std::size_t offset, int count = 10) {
        Bytes file(offset, 0);
        test::Append(file, test::MpegFrames(kMpeg1Layer3At128, count));
        return file;
    }

    QTemporaryDir dir_;
    TAudioInfo info_;
};

TEST_F(AudioInfoTest, ReadsRealEncoderOutput) {
    info_.ReadFromFile(test::TestDataPath("mpeg/cbr64_joint_id3v1.mp3"));
    ASSERT_TRUE(info_.FrameHeader().IsValid());
    EXPECT_EQ(info_.FirstFramePos(), 0);
    EXPECT_FALSE(info_.IsVbr());
    // Every expected duration in these tests is a whole number of seconds; here 3.06 s is given as
    // 3000 ms.
    EXPECT_EQ(info_.DurationMs(), 3000);  // (24577 - 128) * 8 / 64000 = 3.06
    EXPECT_EQ(info_.FrameHeader().SampleRate(), 44100);
    // Mode 1 in the header's two-bit channel-mode field is joint stereo.
    EXPECT_EQ(info_.FrameHeader().ChannelMode(), 1);
    EXPECT_EQ(info_.Id3v1().Title(), "Sine Song");
    EXPECT_EQ(info_.Id3v1().Track(), 7);
    EXPECT_EQ(info_.FileSize(), 24577);
    EXPECT_GT(info_.FileDate(), 0);

    info_.ReadFromFile(test::TestDataPath("mpeg/vbr_mpeg2.mp3"));
    ASSERT_TRUE(info_.FrameHeader().IsValid());
    EXPECT_TRUE(info_.IsVbr());
    EXPECT_EQ(info_.DurationMs(), 3000);  // 576 / 22050 * 117 frames = 3.056
    EXPECT_FALSE(info_.Id3v1().Exists());
}

TEST_F(AudioInfoTest, SearchesTheFirstTenKibibytesInOverlappingBlocks) {
    // Blocks of 128 bytes, then 124 new bytes each: the last block ends at 10296.
    const std::pair<std::size_t, bool> cases[] = {{0, true}, {126, true}, {10292, true}, {10293, false}, {10300, false}};
    for (const auto& [offset, found] : cases) {
        SCOPED_TRACE(offset);
        Read(FramesAt(offset));
        EXPECT_EQ(info_.FrameHeader().IsValid(), found);
        EXPECT_EQ(info_.FirstFramePos(), found ? std::int64_t(offset) : -1);
    }

    // A leading ID3v2 tag larger than that hides the stream.
    Bytes tagged = test::Id3v2Tag(12000);
    test::Append(tagged, test::MpegFrames(kMpeg1Layer3At128, 10));
    EXPECT_FALSE(Read(tagged).FrameHeader().IsValid());

    // MaxScan is a public setting read by later calls, and 20000 bytes reaches past the tag.
    info_.MaxScan = 20000;
    EXPECT_TRUE(Read(tagged).FrameHeader().IsValid());
}

TEST_F(AudioInfoTest, AFirstHeaderWithoutItsSuccessorIsNoStream) {
    Bytes file;
    test::AppendWord(file, kMpeg1Layer3At128);
    // The next header would be due 417 bytes on, inside these zeros, so the first header is never
    // confirmed.
    test::AppendZeros(file, 2000);
    Read(file);
    EXPECT_FALSE(info_.FrameHeader().IsValid());
    EXPECT_EQ(info_.FrameHeader().BitRate(), 128);  // decoded, but not confirmed
    EXPECT_EQ(info_.DurationMs(), 0);
}

TEST_F(AudioInfoTest, ConstantBitRateDurationLeavesTheTagOut) {
    Bytes file = test::MpegFrames(kMpeg1Layer3At128, 2397);  // 999549 bytes
    // The zeros fill the file to 999872 bytes, so the 128-byte ID3v1 tag ends it at exactly
    // 1000000. The duration then uses 999872 bytes.
    test::AppendZeros(file, 999872 - file.size());
    test::Append(file, test::Id3v1Tag({.title = "End"}));
    Read(file);
    ASSERT_TRUE(info_.FrameHeader().IsValid());
    EXPECT_EQ(info_.DurationMs(), 62000);  // 999872 * 8 / 128000 = 62.49
    EXPECT_EQ(info_.Id3v1().Title(), "End");
    EXPECT_EQ(info_.FileSize(), 1000000);
}

TEST_F(AudioInfoTest, XingHeaderMakesAVariableBitRate) {
    constexpr std::uint32_t kMpeg1Layer3At32k = 0xFFFB9864;
    const struct {
        std::uint32_t header, flags, frames;
        std::size_t size;
        std::int64_t durationMs;
    } cases[] = {
        {kMpeg1Layer3At128, 0x0F, 1000, 200000, 26000},  // 1152 / 44100 * 1000 = 26.12
        {kMpeg1Layer3At32k, 0x01, 375, 60000, 14000},    // 1152 / 32000 * 375 = 13.5 exactly
        {kMpeg1Layer3At32k, 0x01, 125, 60000, 4000},     // 4.5 exactly
        // No count, or one that 70000 bytes cannot hold: 70000 bytes at 160 kbit/s, 3.5 s.
        {kMpeg1Layer3At128, 0x0E, 1000, 70000, 4000},
        {kMpeg1Layer3At128, 0x01, 0xFFFFFFFF, 70000, 4000},
    };
    // Each file is a Xing frame with quality 55 and five plain frames, then padded or cut to the
    // case's size. Flag 0x01 marks a frame count, and without it the size gives the duration.
    for (const auto& c : cases) {
        Bytes file = test::XingFrame(c.header, c.flags, c.frames, 55);
        test::Append(file, test::MpegFrames(c.header, 5));
        file.resize(c.size, 0);
        Read(file);
        EXPECT_TRUE(info_.IsVbr()) << c.frames;
        EXPECT_EQ(info_.DurationMs(), c.durationMs) << c.frames;
    }
}

TEST_F(AudioInfoTest, FreeFormatHeaderIsAStreamWithoutABitRate) {
    // Bit-rate index 0: the frame length is its padding only, so the header confirms itself. The
    // duration needs a Xing frame count; a padded first frame finds no header behind it.
    constexpr std::uint32_t kFreeFormat = 0xFFFB0064;  // MPEG-1 Layer 3, 44100 Hz, joint stereo
    // This builds a lone header followed by zeros. When frames are asked for, it adds a Xing tag
    // at offset 36, the tag's place in an MPEG-1 stereo frame: flags 1 mark a frame count, stored
    // big-endian.
    const auto freeFormat = [](std::uint32_t header, std::uint32_t xingFrames) {
        Bytes file;
        test::AppendWord(file, header);
        test::AppendZeros(file, 5000);
        if (xingFrames > 0) {
            const Bytes xing = {'X', 'i', 'n', 'g', 0, 0, 0, 1, std::uint8_t(xingFrames >> 24),
                                std::uint8_t(xingFrames >> 16), std::uint8_t(xingFrames >> 8), std::uint8_t(xingFrames)};
            std::copy(xing.begin(), xing.end(), file.begin() + 36);
        }
        return file;
    };
    Read(freeFormat(kFreeFormat, 0));
    ASSERT_TRUE(info_.FrameHeader().IsValid());
    EXPECT_EQ(info_.FrameHeader().BitRate(), 0);
    EXPECT_EQ(info_.FrameHeader().SampleRate(), 44100);
    EXPECT_FALSE(info_.IsVbr());
    EXPECT_EQ(info_.DurationMs(), 0);

    Read(freeFormat(kFreeFormat, 39));
    ASSERT_TRUE(info_.FrameHeader().IsValid());
    EXPECT_TRUE(info_.IsVbr());
    EXPECT_EQ(info_.DurationMs(), 1000);  // 1152 / 44100 * 39 = 1.02

    Read(freeFormat(kFreeFormat | 0x200, 0));  // padded
    EXPECT_FALSE(info_.FrameHeader().IsValid());
}

TEST_F(AudioInfoTest, AnalysesARegionOfAFile) {
    Bytes file(1000, 0x11);
    test::Append(file, FramesAt(50, 40));
    test::Append(file, test::Id3v1Tag({.title = "Region"}));
    // The region covers the frames and the ID3v1 tag but not the 3000 trailing zeros, so the tag
    // is found at the region's end, not the file's.
    const std::size_t regionLength = file.size() - 1000;
    test::AppendZeros(file, 3000);
    AudioFile audio(Write(file));
    info_.AnalyseStream(audio, 1000, std::int64_t(regionLength));
    ASSERT_TRUE(info_.FrameHeader().IsValid());
    // The position counts from the region's start: the frames begin at byte 1050 of the file.
    EXPECT_EQ(info_.FirstFramePos(), 50);
    EXPECT_EQ(info_.Id3v1().Title(), "Region");
    EXPECT_EQ(info_.DurationMs(), 1000);  // 40 frames of 417 bytes: 1.04 s
    EXPECT_EQ(info_.FileSize(), -1);  // only ReadFromFile notes the file's facts
}

TEST_F(AudioInfoTest, NamesThatCannotBeReadLeaveEverythingReset) {
    Read(FramesAt(0));
    ASSERT_TRUE(info_.FrameHeader().IsValid());
    // A blank name and a missing file must both reset every field, even straight after a
    // successful read.
    for (const QString& name : {QString("  "), dir_.filePath("missing.mp3")}) {
        info_.ReadFromFile(name);
        EXPECT_FALSE(info_.FrameHeader().IsValid());
        EXPECT_EQ(info_.FirstFramePos(), -1);
        EXPECT_EQ(info_.FileSize(), -1);
        EXPECT_EQ(info_.FileDate(), -1);
        EXPECT_EQ(info_.DurationMs(), 0);
    }
    const QString fifo = dir_.filePath("fifo.mp3");
    // The FIFO read must return without blocking and must note no size.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    info_.ReadFromFile(fifo);
    EXPECT_EQ(info_.FileSize(), -1);

    // All-0xFF files, up to the length of one ID3v1 tag, still have their size noted but yield no
    // stream.
    for (const std::size_t size : {0, 3, 10, 127, 128}) {
        Read(Bytes(size, 0xFF));
        EXPECT_FALSE(info_.FrameHeader().IsValid()) << size;
        EXPECT_EQ(info_.FileSize(), std::int64_t(size));
    }
}

TEST_F(AudioInfoTest, NotesHiddenAndReadOnlyFiles) {
    // A name starting with a dot gives kHidden and no other attribute.
    info_.ReadFromFile(Write(FramesAt(0), ".hidden.mp3"));
    EXPECT_EQ(info_.FileAttr(), TAudioInfo::kHidden);
    const QString path = Write(FramesAt(0), "plain.mp3");
    // Owner-read-only permission must give exactly kReadOnly.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    info_.ReadFromFile(path);
    EXPECT_EQ(info_.FileAttr(), TAudioInfo::kReadOnly);
}

}  // namespace
}  // namespace velmora
