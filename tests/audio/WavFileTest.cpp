#include "audio/WavFile.h"

#include "support/AudioFormatFiles.h"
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

class WavFileTest : public testing::Test {
protected:
    QString Write(const std::string& bytes) { return dir_.Write("x.wav", bytes); }
    test::ScratchDir dir_;
};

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
    for (const std::string& bytes : {std::string(), std::string("RIF"), WavHeader(1, 8000, 8, 1000).substr(0, 43)}) {
        EXPECT_FALSE(wav.ReadFromFile(Write(bytes)));
        EXPECT_FALSE(wav.Valid());
        EXPECT_EQ(wav.SampleRate(), 0u);
    }
    EXPECT_FALSE(wav.ReadFromFile(dir_.Path("missing.wav")));
}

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
    ASSERT_TRUE(wav.ReadFromFile(Write(WavHeader(1, 8000, 8, 500 - 8) + std::string(980, '\x80'))));
    EXPECT_EQ(wav.FileSize(), 500);
}

TEST_F(WavFileTest, FifoIsNeverOpenedForReading) {
    const QString path = dir_.Path("pipe.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const test::OpenWatch watch(path);
    ASSERT_TRUE(watch.Ready());
    TWAVfile wav;
    EXPECT_FALSE(wav.ReadFromFile(path));
    EXPECT_FALSE(watch.Opened());
}

}  // namespace
}  // namespace velmora
