/*
 * Tests for the WAV reader, run on files written by sox and ffmpeg and on headers built or edited
 * by hand. They cover format fields, durations, RF64 sizes, INFO and "id3 " text chunks, and
 * chunks placed before or after the audio. They also cover where the RIFF size is trusted and
 * where it is limited, and how rejected, short, missing and FIFO files behave. Reads of the real
 * files use the data directory; everything else goes through one scratch file.
 */
#include "audio/WavFile.h"

#include "support/AudioFormatFiles.h"
#include "support/Id3v2Tags.h"
#include "support/MpegStream.h"
#include "support/OpenWatch.h"
#include "support/ScratchDir.h"
#include "support/TestData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace velmora {
namespace {

using test::WavHeader;

// Write always uses the same x.wav, so each case overwrites the file of the case before it.
class WavFileTest : public testing::Test {
protected:
    QString Write(const std::string& bytes) { return dir_.Write("x.wav", bytes); }
    test::ScratchDir dir_;
};

// Duration is data bytes × 8 / rate / bits / channels. The first file gives 6000 / 8000 = 0.75 s,
// and the second gives 11024 × 8 / 11025 / 16 / 2 ≈ 0.25 s.
TEST_F(WavFileTest, ReadsRealFilesOfSox) {
    const struct {
        const char* name;
        int channels;
        std::uint32_t rate;
        int bits;
        std::int64_t size;
        double duration;
    } cases[] = {
        {"wav_mono8_8k.wav", 1, 8000, 8, 6044, 0.75},
        {"wav_stereo16_11k.wav", 2, 11025, 16, 11068, 11024.0 * 8 / 11025 / 16 / 2},
        // The whole 32-bit rate: 96000 Hz, not its low 16 bits (30464).
        {"wav_mono16_96k.wav", 1, 96000, 16, 5804, 0.03},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWAVfile wav;
        ASSERT_TRUE(wav.ReadFromFile(test::TestDataPath(QString("formats/") + c.name)));
        EXPECT_TRUE(wav.Valid());
        EXPECT_EQ(wav.Channels(), c.channels);
        EXPECT_EQ(wav.SampleRate(), c.rate);
        EXPECT_EQ(wav.BitsPerSample(), c.bits);
        EXPECT_EQ(wav.FileSize(), c.size);
        EXPECT_DOUBLE_EQ(wav.Duration(), c.duration);
    }
}

// The braced TagTexts lists title, artist, album, year, comment and track in that order. Only the
// file with an "id3 " chunk should report a nonzero chunk offset.
TEST_F(WavFileTest, Rf64AndTextChunksOfFfmpeg) {
    const struct {
        const char* name;
        std::int64_t size;
        TagTexts texts;
        bool id3Chunk;
    } cases[] = {
        // RIFF and data sizes 0xFFFFFFFF, the true ones in ds64.
        {"wav_rf64_mono8k.wav", 4134, {.title = "RF64 title"}, false},
        {"wav_info_mono8k.wav", 4184, {"INFO title", "INFO Artist", "INFO Album", "1998", "INFO comment", 4}, false},
        {"wav_id3chunk_mono8k.wav", 4140, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWAVfile wav;
        ASSERT_TRUE(wav.ReadFromFile(test::TestDataPath(QString("formats/") + c.name)));
        EXPECT_TRUE(wav.Valid());
        EXPECT_EQ(wav.Channels(), 1);
        EXPECT_EQ(wav.SampleRate(), 8000u);
        EXPECT_EQ(wav.FileSize(), c.size);
        EXPECT_DOUBLE_EQ(wav.Duration(), 0.25);
        EXPECT_EQ(wav.Tags().title, c.texts.title);
        EXPECT_EQ(wav.Tags().artist, c.texts.artist);
        EXPECT_EQ(wav.Tags().album, c.texts.album);
        EXPECT_EQ(wav.Tags().year, c.texts.year);
        EXPECT_EQ(wav.Tags().comment, c.texts.comment);
        EXPECT_EQ(wav.Tags().track, c.texts.track);
        EXPECT_EQ(wav.Id3ChunkOffset() != 0, c.id3Chunk);
    }
}

// Each variant keeps the same 6000 audio bytes, so its duration must stay 0.75 s even though the
// file sizes differ.
TEST_F(WavFileTest, ChunksAroundTheAudioAndTagsInFront) {
    const test::Bytes soxBytes = test::ReadBytes(test::TestDataPath("formats/wav_mono8_8k.wav"));
    const std::string sox(soxBytes.begin(), soxBytes.end());  // 6000 bytes of audio behind 44
    const std::string tag = test::Id3v2Tag(3, test::Id3v2Frame(3, "TIT2", test::TextData(0, "Front")), 100);
    // A picture in an "id3 " chunk behind the audio adds nothing to its length.
    std::string tagged = sox + "id3 " + test::LittleEndian(1000) + std::string(1000, 'p');
    // The RIFF size at bytes 4 to 7 is rewritten so that it also covers the added chunk.
    tagged.replace(4, 4, test::LittleEndian(std::uint32_t(tagged.size() - 8)));
    // A chunk before the format chunk (JUNK, bext) is passed over.
    std::string junk = sox.substr(0, 12) + "JUNK" + test::LittleEndian(3) + std::string("abc\0", 4) + sox.substr(12);
    // The JUNK chunk declares 3 bytes but takes 4, because RIFF chunks are padded to an even
    // length. A reader that ignored the pad byte would lose its place before the "fmt " chunk.
    junk.replace(4, 4, test::LittleEndian(std::uint32_t(junk.size() - 8)));
    const struct {
        const char* name;
        std::string bytes;
        std::int64_t size;
        std::int64_t id3Chunk;
    } cases[] = {
        {"id3 chunk behind", tagged, std::int64_t(tagged.size()), 6044 + 8},
        {"ID3v2 in front", tag + sox, std::int64_t(tag.size() + sox.size()), 0},
        {"JUNK first", junk, std::int64_t(junk.size()), 0},
    };
    // The expected offset 6044 + 8 is where the "id3 " chunk's data starts, past its identifier
    // and size, right after the original file's end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWAVfile wav;
        ASSERT_TRUE(wav.ReadFromFile(Write(c.bytes)));
        EXPECT_TRUE(wav.Valid());
        EXPECT_EQ(wav.FileSize(), c.size);
        EXPECT_DOUBLE_EQ(wav.Duration(), 0.75);
        EXPECT_EQ(wav.Id3ChunkOffset(), c.id3Chunk);
    }
}

// Channel counts of 3 and 0, a changed "RIFF" tag, and a "fmt " id changed at byte 12 all still
// read. For each, the reader reports it invalid with no channels and no duration.
TEST_F(WavFileTest, RejectedHeadersAreReadButNotValid) {
    std::string notRiff = WavHeader(2, 44100, 16, 1000);
    notRiff[0] = 'X';
    std::string notFmt = WavHeader(2, 44100, 16, 1000);
    notFmt[12] = 'F';
    for (const std::string& header : {WavHeader(3, 44100, 16, 1000), WavHeader(0, 44100, 16, 1000), notRiff, notFmt}) {
        TWAVfile wav;
        EXPECT_TRUE(wav.ReadFromFile(Write(header)));
        EXPECT_FALSE(wav.Valid());
        EXPECT_EQ(wav.Channels(), 0);
        EXPECT_EQ(wav.Duration(), 0);
    }
}

TEST_F(WavFileTest, ShortOrMissingFilesAreNotRead) {
    TWAVfile wav;
    ASSERT_TRUE(wav.ReadFromFile(test::TestDataPath("formats/wav_mono8_8k.wav")));
    // The same reader first loads a good file. Each failed read must then also clear Valid and
    // SampleRate, not leave the earlier values. The last case is one byte short of a 44-byte
    // header.
    for (const std::string& bytes : {std::string(), std::string("RIF"), WavHeader(1, 8000, 8, 1000).substr(0, 43)}) {
        EXPECT_FALSE(wav.ReadFromFile(Write(bytes)));
        EXPECT_FALSE(wav.Valid());
        EXPECT_EQ(wav.SampleRate(), 0u);
    }
    EXPECT_FALSE(wav.ReadFromFile(dir_.Path("missing.wav")));
}

// A zero rate, zero bits, or a RIFF size of 0 or 35 leaves the file valid but with a duration of
// 0.
TEST_F(WavFileTest, ZeroRatesAndTinyRiffSizesGiveNoDuration) {
    const struct {
        std::uint32_t rate;
        int bits;
        std::uint32_t riffSize;
    } cases[] = {{0, 16, 100000}, {44100, 0, 100000}, {44100, 16, 0}, {44100, 16, 35}};
    for (const auto& c : cases) {
        TWAVfile wav;
        ASSERT_TRUE(wav.ReadFromFile(Write(WavHeader(2, c.rate, c.bits, c.riffSize))));
        EXPECT_TRUE(wav.Valid());
        EXPECT_EQ(wav.Duration(), 0) << c.rate << ' ' << c.bits << ' ' << c.riffSize;
    }
}

// The 44-byte header plus 980 audio bytes make 1024 bytes. A RIFF size of 0xFFFFFFFF, or one
// claiming a single byte past the end, is limited to 1024, giving 980 / 8000 = 0.1225 s.
TEST_F(WavFileTest, RiffSizeNeverClaimsMoreThanTheFile) {
    // A 1 KB file whose RIFF size says 4 GB holds 980 bytes of audio; a RIFF size below the
    // file's (chunks behind the audio) stands.
    for (const std::uint32_t riffSize : {0xFFFFFFFFu, 1025u - 8}) {
        TWAVfile wav;
        ASSERT_TRUE(wav.ReadFromFile(Write(WavHeader(1, 8000, 8, riffSize) + std::string(980, '\x80'))));
        EXPECT_EQ(wav.FileSize(), 1024);
        EXPECT_DOUBLE_EQ(wav.Duration(), 980 / 8000.0);
    }
    TWAVfile wav;
    // A RIFF size of 492 is below the file's length, so it stands and the reported size is 492 + 8
    // = 500.
    ASSERT_TRUE(wav.ReadFromFile(Write(WavHeader(1, 8000, 8, 500 - 8) + std::string(980, '\x80'))));
    EXPECT_EQ(wav.FileSize(), 500);
}

TEST_F(WavFileTest, FifoIsNeverOpenedForReading) {
    const QString path = dir_.Path("pipe.wav");
    // Opening a FIFO for reading would block until a writer appears. The watch shows that the
    // reader turns the path down without ever opening it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const test::OpenWatch watch(path);
    ASSERT_TRUE(watch.Ready());
    TWAVfile wav;
    EXPECT_FALSE(wav.ReadFromFile(path));
    EXPECT_FALSE(watch.Opened());
}

}  // namespace
}  // namespace velmora
