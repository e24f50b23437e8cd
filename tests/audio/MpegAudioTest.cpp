#include "audio/MpegAudio.h"

#include "support/FileSystemTraps.h"
#include "support/MpegStream.h"
#include "support/OpenWatch.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <iostream>

namespace velmora {
namespace {

using test::Bytes;
using namespace std::string_view_literals;
using test::kMpeg1Layer3At128;
using test::kMpeg2Layer3MonoAt64;

constexpr int kFrame128 = 417;  // bytes of a frame of kMpeg1Layer3At128

// Each case of these tests writes its bytes into a fresh file of a temporary folder.
class MpegAudioTest : public testing::Test {
protected:
    QString Write(const Bytes& bytes, const QString& name = "x.mp3") {
        const QString path = dir_.filePath(name);
        test::WriteBytes(path, bytes);
        return path;
    }
    TMPEGAudio& Analyse(const Bytes& bytes) {
        mpeg_.SetFileName(Write(bytes));
        return mpeg_;
    }

    QTemporaryDir dir_;
    TMPEGAudio mpeg_;
};

struct FixtureCase {
    const char* file;
    int version, layer, sampleRate, bitRate, mode, duration, vbrScale;
    std::int64_t firstHeaderPos;
    bool tagged;
};

// Durations as ffprobe reports them, for comparison: whole seconds here, truncated for constant
// and rounded for variable bit rates, over the audio bytes only.
TEST_F(MpegAudioTest, ReadsRealEncoderOutput) {
    const FixtureCase cases[] = {
        {"cbr64_joint_id3v1.mp3", 1, 3, 44100, 64, 1, 3, 0, 0, true},      // ffprobe 3.030 s
        {"cbr40_stereo_32k.mp3", 1, 3, 32000, 40, 0, 3, 0, 0, false},      // 3.060 s
        {"cbr32_mono_mpeg2.mp3", 2, 3, 22050, 32, 3, 2, 0, 0, false},      // 2.560 s
        {"cbr16_mpeg25_11k.mp3", 3, 3, 11025, 16, 1, 3, 0, 0, false},      // 3.135 s
        {"vbr_mpeg1_joint.mp3", 1, 3, 32000, -1, 1, 3, 20, 0, false},      // 3.060 s
        {"vbr_mpeg1_mono.mp3", 1, 3, 48000, -1, 3, 3, 10, 0, false},       // 2.544 s, Xing at +21
        {"vbr_mpeg2.mp3", 2, 3, 22050, -1, 1, 3, 10, 0, false},            // 3.056 s
        {"abr48_id3v1.mp3", 2, 3, 22050, -1, 1, 3, 57, 0, true},           // 3.056 s
        {"layer2_dual_48k.mp2", 1, 2, 48000, 64, 2, 2, 0, 0, false},       // 2.016 s
        {"id3v2_picture.mp3", 1, 3, 44100, 64, 1, 3, 0, 8547, true},       // 3.030 s
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = test::TestDataPath(QString("mpeg/") + c.file);
        mpeg_.SetFileName(path);
        EXPECT_TRUE(mpeg_.IsValid());
        EXPECT_EQ(mpeg_.Length(), QFile(path).size());
        EXPECT_EQ(mpeg_.Version(), c.version);
        EXPECT_EQ(mpeg_.Layer(), c.layer);
        EXPECT_EQ(mpeg_.SampleRate(), c.sampleRate);
        EXPECT_EQ(mpeg_.BitRate(), c.bitRate);
        EXPECT_EQ(mpeg_.Mode(), c.mode);
        EXPECT_EQ(mpeg_.Duration(), c.duration);
        EXPECT_EQ(mpeg_.VbrScale(), c.vbrScale);
        EXPECT_EQ(mpeg_.FirstHeaderPos(), c.firstHeaderPos);
        EXPECT_EQ(mpeg_.HasTag(), c.tagged);
        EXPECT_EQ(mpeg_.FileName().Bytes(), QFile::encodeName(path));
    }
}

TEST_F(MpegAudioTest, ReadsTheId3v1FieldsByItsOwnRules) {
    mpeg_.SetFileName(test::TestDataPath("mpeg/cbr64_joint_id3v1.mp3"));
    EXPECT_EQ(mpeg_.Header(), "TAG");
    EXPECT_EQ(mpeg_.GetTitle(), "Sine Song");
    EXPECT_EQ(mpeg_.GetArtist(), "Test Band");
    EXPECT_EQ(mpeg_.Album(), "Fixtures");
    EXPECT_EQ(mpeg_.Year(), "1999");
    EXPECT_EQ(mpeg_.Comment(), "made by lame");
    EXPECT_EQ(mpeg_.Track(), 7);
    EXPECT_EQ(mpeg_.Genre(), 17);

    // A plain ID3v1 tag: the track is the comment's thirtieth character; the year's four zero
    // bytes stay as they are.
    mpeg_.SetFileName(test::TestDataPath("mpeg/abr48_id3v1.mp3"));
    EXPECT_EQ(mpeg_.Comment(), "a comment of thirty characters");
    EXPECT_EQ(mpeg_.Track(), 's');
    EXPECT_EQ(mpeg_.Year(), std::string(4, '\0'));

    // Texts lose trailing and then leading blanks, and end at their first zero byte.
    const Bytes tag = test::Id3v1Tag({.title = "  Caf\xE9  ", .artist = "A\0B"sv, .year = "99  ", .genre = 200});
    Bytes file = test::MpegFrames(kMpeg1Layer3At128, 4);
    test::Append(file, tag);
    Analyse(file);
    EXPECT_EQ(mpeg_.Title(), "Caf\u00E9");
    EXPECT_EQ(mpeg_.Artist(), "A");
    EXPECT_EQ(mpeg_.Year(), "99  ");
    EXPECT_EQ(mpeg_.Genre(), 200);
}

TEST_F(MpegAudioTest, WithoutTagTheTitleIsTheFileName) {
    const QString longName = QString(40, 'n') + ".mp3";
    mpeg_.SetFileName(Write(test::MpegFrames(kMpeg1Layer3At128, 4), longName));
    EXPECT_EQ(mpeg_.Header(), "BAD");
    EXPECT_EQ(mpeg_.Title(), std::string(30, 'n'));
    EXPECT_EQ(mpeg_.Genre(), 255);
    EXPECT_EQ(mpeg_.Year(), "    ");
    EXPECT_EQ(mpeg_.GetTitle(), "Unknown Title");
    EXPECT_EQ(mpeg_.GetArtist(), "Unknown Artist");
    mpeg_.DefaultTitle.clear();
    EXPECT_EQ(mpeg_.GetTitle(), std::string(30, 'n'));
}

TEST_F(MpegAudioTest, ConstantBitRateStreamAtTheStart) {
    Bytes file = test::MpegFrames(kMpeg1Layer3At128, 100);  // 41700 bytes
    Analyse(file);
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.Duration(), 2);  // 41700 * 8 / 128000 = 2.6
    EXPECT_EQ(mpeg_.FrameLength(), kFrame128);
    EXPECT_EQ(mpeg_.BitRate(), 128);
    EXPECT_EQ(mpeg_.Encoder(), 4);  // 128 kbit/s joint stereo without padding
    EXPECT_EQ(mpeg_.EncoderName(), "Fraunhofer (old)");
    EXPECT_EQ(mpeg_.Original(), 1);
    EXPECT_EQ(mpeg_.Copyright(), 0);
    EXPECT_EQ(mpeg_.ErrorProt(), 1);
    EXPECT_NE(mpeg_.FileDate(), 0);
}

TEST_F(MpegAudioTest, ConstantBitRateDurationCountsTheAudioBytesOnly) {
    // 31995 bytes of audio at 128 kbit/s play 1.9997 s; ten bytes more would make 2 s.
    Bytes audio = test::MpegFrames(kMpeg1Layer3At128, 76);
    test::AppendZeros(audio, 303);

    Bytes file = test::Id3v2Tag(30000 - 10);
    test::Append(file, audio);
    test::Append(file, test::Id3v1Tag({.title = "t"}));
    Analyse(file);
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.FirstHeaderPos(), 30000);
    EXPECT_EQ(mpeg_.Duration(), 1);

    // An ID3v2.4 footer adds ten bytes to the tag.
    file = test::Id3v2Tag(16000 - 20);
    file[3] = 4, file[5] = 0x10;
    test::AppendZeros(file, 10);
    test::Append(file, audio);
    Analyse(file);
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.FirstHeaderPos(), 16000);
    EXPECT_EQ(mpeg_.Duration(), 1);

    // A tag size that passes the end of the file counts as no tag.
    file = test::Id3v2Tag(10);
    file[6] = 0x7F;
    test::Append(file, audio);
    Analyse(file);
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.Duration(), 2);
}

TEST_F(MpegAudioTest, SearchesHeaderPositionsZeroToSixThenTheMiddle) {
    const auto withLead = [](std::size_t lead, Bytes middle) {
        Bytes file(lead, 0);
        test::Append(file, test::MpegFrames(kMpeg1Layer3At128, 30));  // 12510 bytes
        test::Append(file, middle);
        test::Append(file, test::MpegFrames(kMpeg1Layer3At128, 30));
        return file;
    };
    EXPECT_TRUE(Analyse(withLead(6, {})).IsValid());
    EXPECT_EQ(mpeg_.FirstHeaderPos(), 6);

    // From offset 7 on the start is not searched; the frames around the middle are found.
    Analyse(withLead(7, {}));
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_GE(mpeg_.FirstHeaderPos(), std::int64_t(mpeg_.Length() / 2));
    EXPECT_EQ((mpeg_.FirstHeaderPos() - 7) % kFrame128, 0);

    // Without frames within 10000 bytes after the middle nothing is found.
    Bytes silence(24000, 0);
    Analyse(withLead(7, silence));
    EXPECT_FALSE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.Length(), 7 + 2 * 12510 + 24000);
    EXPECT_NE(mpeg_.FileDate(), 0);
    EXPECT_EQ(mpeg_.Title(), "");
    EXPECT_EQ(mpeg_.Version(), 0);
}

TEST_F(MpegAudioTest, SmallFilesAreSearchedWhole) {
    Bytes file(15000, 0);
    test::Append(file, test::MpegFrames(kMpeg1Layer3At128, 2));
    Analyse(file);
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.FirstHeaderPos(), 15000);
}

TEST_F(MpegAudioTest, SearchesOnlyAThousandBytesBehindAnId3v2Tag) {
    Bytes near = test::Id3v2Tag(5000);
    test::AppendZeros(near, 990);
    test::Append(near, test::MpegFrames(kMpeg1Layer3At128, 60));
    Analyse(near);
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.FirstHeaderPos(), 5010 + 990);

    // Frames that begin 1500 bytes behind the tag, in a file whose middle is silence.
    Bytes far = test::Id3v2Tag(5000);
    test::AppendZeros(far, 1500);
    test::Append(far, test::MpegFrames(kMpeg1Layer3At128, 4));
    test::AppendZeros(far, 30000);
    Analyse(far);
    EXPECT_FALSE(mpeg_.IsValid());
}

TEST_F(MpegAudioTest, JumpsToTheMiddleOnlyOnce) {
    // The tag ends at the middle, so the search from the middle reaches the jump point (1000
    // bytes behind the tag) again; it must go on to 10000 bytes after the middle and stop there.
    const auto framesAt = [](std::size_t offset) {
        Bytes file = test::Id3v2Tag(15000 - 10);
        test::AppendZeros(file, offset - file.size());
        test::Append(file, test::MpegFrames(kMpeg1Layer3At128, 2));
        test::AppendZeros(file, 30000 - file.size());
        return file;
    };
    Analyse(framesAt(24000));
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.FirstHeaderPos(), 24000);
    EXPECT_EQ(mpeg_.SearchLimit(), 25000);

    Analyse(framesAt(26000));
    EXPECT_FALSE(mpeg_.IsValid());
}

TEST_F(MpegAudioTest, RejectsAHeaderWhoseNextFrameIsMissing) {
    // A lone sync pattern at 0 (its next frame would be at 417, where there is silence); the real
    // stream starts at 5 and is found by the search resuming one byte after the false header.
    Bytes file;
    test::AppendWord(file, kMpeg1Layer3At128);
    file.push_back(0);
    test::Append(file, test::MpegFrames(kMpeg1Layer3At128, 60));
    Analyse(file);
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.FirstHeaderPos(), 5);

    // A header whose frame would run past the end of the file is no frame.
    Bytes tail(5000, 0);
    test::AppendWord(tail, kMpeg1Layer3At128);
    test::AppendZeros(tail, 300);
    Analyse(tail);
    EXPECT_FALSE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.FirstHeaderPos(), mpeg_.Length() + 1);
}

// A VBR header frame, ten frames of its header and zeros up to size bytes.
Bytes VbrStream(const Bytes& headerFrame, std::uint32_t header, std::size_t size) {
    Bytes file = headerFrame;
    test::Append(file, test::MpegFrames(header, 10));
    file.resize(size, 0);
    return file;
}

TEST_F(MpegAudioTest, XingHeaderGivesFrameCountAndQuality) {
    Analyse(VbrStream(test::XingFrame(kMpeg1Layer3At128, 0x0F, 1000, 55), kMpeg1Layer3At128, 200000));
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.BitRate(), -1);
    EXPECT_EQ(mpeg_.Duration(), 26);  // 1152 / 44100 * 1000 = 26.12
    EXPECT_EQ(mpeg_.FrameLength(), 200);
    EXPECT_EQ(mpeg_.VbrScale(), 55);
    EXPECT_EQ(mpeg_.Encoder(), 2);

    // MPEG-2 Layer 3 mono: 576 samples per frame, the Xing header 13 bytes behind the header.
    Analyse(VbrStream(test::XingFrame(kMpeg2Layer3MonoAt64, 0x09, 1000, 75), kMpeg2Layer3MonoAt64, 100000));
    EXPECT_EQ(mpeg_.Duration(), 24);  // 576 / 24000 * 1000
    EXPECT_EQ(mpeg_.VbrScale(), 75);
    EXPECT_EQ(mpeg_.Encoder(), 3);
}

TEST_F(MpegAudioTest, XingDurationsRoundExactHalvesToEven) {
    // 1152 samples at 32000 Hz are 0.036 s: 125 frames 4.5 s, 375 frames 13.5 s exactly.
    constexpr std::uint32_t kMpeg1Layer3At32k = 0xFFFB9864;
    for (const auto& [frames, seconds] : {std::pair{125u, 4}, {375u, 14}}) {
        Analyse(VbrStream(test::XingFrame(kMpeg1Layer3At32k, 0x01, frames, 0), kMpeg1Layer3At32k, 60000));
        ASSERT_TRUE(mpeg_.IsValid());
        EXPECT_EQ(mpeg_.Duration(), seconds) << frames;
    }
}

TEST_F(MpegAudioTest, VbriHeaderGivesDurationFromItsFrameCount) {
    Analyse(VbrStream(test::VbriFrame(kMpeg1Layer3At128, 500), kMpeg1Layer3At128, 60000));
    ASSERT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.BitRate(), -1);
    EXPECT_EQ(mpeg_.Duration(), 13);  // 1152 / 44100 * 500 = 13.06
    EXPECT_EQ(mpeg_.FrameLength(), 120);
    EXPECT_EQ(mpeg_.VbrScale(), -1);
    EXPECT_EQ(mpeg_.Encoder(), 5);
}

TEST_F(MpegAudioTest, FrameCountsTheStreamCannotHoldGiveWayToTheEstimate) {
    // 70000 bytes hold 66 (at 320 kbit/s, one frame aside) to 673 frames (at 32 kbit/s). Outside
    // that, or without a count, the playing time is that of 160 kbit/s: 3.5 s, 4 (halves to
    // even), 153 frames.
    const struct {
        const char* what;
        Bytes headerFrame;
        int duration, frameLength;
    } cases[] = {
        {"Xing without a count", test::XingFrame(kMpeg1Layer3At128, 0x00, 0, 0), 4, 457},
        {"Xing count 0", test::XingFrame(kMpeg1Layer3At128, 0x01, 0, 0), 4, 457},
        {"Xing count near 2^32", test::XingFrame(kMpeg1Layer3At128, 0x01, 0xFFFFFFFF, 0), 4, 457},
        {"Xing count 674", test::XingFrame(kMpeg1Layer3At128, 0x01, 674, 0), 4, 457},
        {"Xing count 673", test::XingFrame(kMpeg1Layer3At128, 0x01, 673, 0), 18, 104},
        {"Xing count 65", test::XingFrame(kMpeg1Layer3At128, 0x01, 65, 0), 4, 457},
        {"Xing count 66", test::XingFrame(kMpeg1Layer3At128, 0x01, 66, 0), 2, 1060},
        {"VBRI count 0", test::VbriFrame(kMpeg1Layer3At128, 0), 4, 457},
        {"VBRI count near 2^32", test::VbriFrame(kMpeg1Layer3At128, 0xFFFFFFFF), 4, 457},
    };
    for (const auto& c : cases) {
        Analyse(VbrStream(c.headerFrame, kMpeg1Layer3At128, 70000));
        ASSERT_TRUE(mpeg_.IsValid()) << c.what;
        EXPECT_EQ(mpeg_.BitRate(), -1) << c.what;
        EXPECT_EQ(mpeg_.Duration(), c.duration) << c.what;
        EXPECT_EQ(mpeg_.FrameLength(), c.frameLength) << c.what;
    }
}

TEST_F(MpegAudioTest, FreeFormatStreamsAreNotMeasured) {
    // Bit-rate index 0: no bit rate, so no frame length to find the next frame by.
    Bytes file;
    for (int i = 0; i < 8000; ++i) test::AppendWord(file, 0xFFFB0044);
    EXPECT_FALSE(Analyse(file).IsValid());
    EXPECT_EQ(mpeg_.Length(), 32000);
}

TEST_F(MpegAudioTest, GuessesTheEncoderFromHeaderBits) {
    struct Case {
        std::uint32_t header;  // MPEG-1 Layer 3, 44100 Hz, bit-rate index, padding, mode, copyright, original
        int encoder;
    };
    const Case cases[] = {
        {0xFFFBB264, 6},  // 192 kbit/s joint stereo padded: above 160
        {0xFFFBC064, 6},  // 224 joint stereo unpadded: above 192
        {0xFFFBA264, 2},  // 160 joint stereo padded
        {0xFFFBB064, 4},  // 192 joint stereo unpadded
        {0xFFFBC004, 4},  // 224 stereo unpadded
        {0xFFFB9204, 1},  // 128 stereo padded
        {0xFFFB9200, 5},  // the same, not original
        {0xFFFB920C, 3},  // the same, copyrighted
        {0xFFFB9264, 0},  // 128 joint stereo padded: no rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.header);
        Analyse(test::MpegFrames(c.header, 60));
        ASSERT_TRUE(mpeg_.IsValid());
        EXPECT_EQ(mpeg_.Encoder(), c.encoder);
    }

    const std::pair<int, int> byScale[] = {{0, 2}, {88, 2}, {1, 3}, {50, 3}, {100, 2}, {57, 0}};
    for (const auto& [scale, encoder] : byScale) {
        Bytes file = test::XingFrame(kMpeg1Layer3At128, 0x09, 100, std::uint32_t(scale));
        test::Append(file, test::MpegFrames(kMpeg1Layer3At128, 10));
        Analyse(file);
        EXPECT_EQ(mpeg_.Encoder(), encoder) << scale;
    }
}

TEST_F(MpegAudioTest, ShortAndUnreadableFilesAreInvalid) {
    for (const std::size_t size : {0, 3, 10, 11, 127, 128, 129}) {
        SCOPED_TRACE(size);
        Bytes file(size, 0xFF);
        Analyse(file);
        EXPECT_FALSE(mpeg_.IsValid());
        EXPECT_EQ(mpeg_.Length(), size > 10 ? std::int64_t(size) : 0);
    }

    const QString fifo = dir_.filePath("fifo.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const test::OpenWatch watch(fifo);
    ASSERT_TRUE(watch.Ready());
    mpeg_.SetFileName(fifo);
    EXPECT_FALSE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.Title(), "");
    EXPECT_EQ(mpeg_.WriteTag(), EINVAL);
    EXPECT_EQ(mpeg_.RemoveTag(), EINVAL);
    EXPECT_FALSE(watch.Opened());

    mpeg_.SetFileName(dir_.filePath("a missing file with a long name.mp3"));
    EXPECT_FALSE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.Title(), "[not found: a missing file wit");
    EXPECT_EQ(mpeg_.FileDate(), 0);
    EXPECT_EQ(mpeg_.WriteTag(), -1);
    EXPECT_EQ(mpeg_.RemoveTag(), -1);
}

TEST_F(MpegAudioTest, NothingOfThePreviousFileSurvives) {
    mpeg_.SetFileName(test::TestDataPath("mpeg/cbr64_joint_id3v1.mp3"));
    ASSERT_TRUE(mpeg_.HasTag());
    mpeg_.SetFileName(Write(Bytes(50, 0)));
    EXPECT_FALSE(mpeg_.HasTag());
    EXPECT_EQ(mpeg_.Version(), 0);
    EXPECT_EQ(mpeg_.Duration(), 0);
    EXPECT_EQ(mpeg_.Artist(), "");
    EXPECT_EQ(mpeg_.Genre(), 255);
    EXPECT_EQ(mpeg_.Length(), 50);
}

TEST_F(MpegAudioTest, RelativeNamesAreExpanded) {
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    mpeg_.SetFileName(Write(test::MpegFrames(kMpeg1Layer3At128, 4), "relative.mp3").section('/', -1));
    QDir::setCurrent(saved);
    EXPECT_TRUE(mpeg_.IsValid());
    EXPECT_EQ(mpeg_.FileName().ToString(), QDir(dir_.path()).canonicalPath() + "/relative.mp3");
}

TEST_F(MpegAudioTest, WritesReplacesAndRemovesTheTag) {
    const Bytes audio = test::MpegFrames(kMpeg1Layer3At128, 60);
    const QString path = Write(audio);
    mpeg_.SetFileName(path);
    mpeg_.SetTitle("Ω über alles, and a title longer than thirty");
    mpeg_.SetArtist("Artist");
    mpeg_.SetYear("20245");
    mpeg_.SetComment(std::string(30, 'c'));
    mpeg_.SetTrack(9);
    mpeg_.SetGenre(13);
    ASSERT_EQ(mpeg_.WriteTag(), 0);

    Bytes expected = audio;
    Bytes tag = test::Id3v1Tag({.title = "? \xFC" "ber alles, and a title long", .artist = "Artist",
                                .year = "2024", .comment = std::string(29, 'c'), .trackByte = 9, .genre = 13});
    test::Append(expected, tag);
    EXPECT_EQ(test::ReadBytes(path), expected);
    EXPECT_TRUE(mpeg_.HasTag());
    EXPECT_EQ(mpeg_.Title(), "? \u00FCber alles, and a title long");
    EXPECT_EQ(mpeg_.Track(), 9);

    mpeg_.SetAlbum("Album");
    ASSERT_EQ(mpeg_.WriteTag(), 0);
    EXPECT_EQ(mpeg_.Length(), std::int64_t(audio.size() + 128));
    EXPECT_EQ(mpeg_.Album(), "Album");
    EXPECT_EQ(mpeg_.Artist(), "Artist");

    ASSERT_EQ(mpeg_.RemoveTag(), 0);
    EXPECT_EQ(test::ReadBytes(path), audio);
    EXPECT_FALSE(mpeg_.HasTag());
    EXPECT_EQ(mpeg_.RemoveTag(), 0);  // nothing to remove
    EXPECT_EQ(test::ReadBytes(path), audio);

    // On a full disk the tag is not written and the file stays as it was.
    const QString mountPoint = dir_.filePath("tiny");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("tiny"));
    test::TinyFileSystem tiny(mountPoint, 64);
    if (tiny.Ready()) {
        const QString fullPath = mountPoint + "/full.mp3";
        Bytes full = audio;
        full.resize(64 * 1024 - 50);  // 50 bytes short of the last page: part of a tag would fit
        test::WriteBytes(fullPath, full);
        mpeg_.SetFileName(fullPath);
        ASSERT_TRUE(mpeg_.IsValid());
        mpeg_.SetTitle("Full");
        EXPECT_NE(mpeg_.WriteTag(), 0);
        EXPECT_EQ(test::ReadBytes(fullPath), full);
        EXPECT_FALSE(mpeg_.HasTag());
    } else {
        std::cout << "disk-full case skipped: " << tiny.Why().toStdString() << '\n';
    }

    // A name that cannot be opened for writing answers the system's error code.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.mp3"));
    mpeg_.SetFileName(dir_.filePath("folder.mp3"));
    EXPECT_EQ(mpeg_.WriteTag(), EISDIR);
    EXPECT_EQ(mpeg_.RemoveTag(), EISDIR);
}

}  // namespace
}  // namespace velmora
