// Exact audio hashes and acoustic fingerprints of real encoder output.

#include "fingerprint/AcousticFingerprint.h"
#include "fingerprint/AudioPayload.h"
#include "fingerprint/FingerprintSimilarity.h"
#include "support/EncodedRecordings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

namespace velmora {
namespace {

using test::EncodedRecordings;

class AudioFingerprintsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test needs the encoded recordings; without them it fails with the reason.
        if (!Recordings().Ready()) FAIL() << Recordings().Why().toStdString();
    }
    static const EncodedRecordings& Recordings() { return EncodedRecordings::Get(); }

    static std::optional<AudioHash> HashOf(const QString& path) {
        AudioFile file{FileLocation(path)};
        // The audio format is chosen from the file name.
        return ExactAudioHash(file, AudioFormatOfName(path.toStdString()));
    }
    // The fingerprint of each recording, taken once.
    static const std::vector<std::uint32_t>& ItemsOf(const QString& relative) {
        // Cached by relative path for the whole run, and std::map keeps returned references valid
        // as entries are added. A failed fingerprint is cached as well, after its EXPECT reports
        // it.
        static std::map<QString, std::vector<std::uint32_t>> taken;
        auto found = taken.find(relative);
        if (found == taken.end()) {
            AudioFile file(FileLocation(Recordings().Path(relative)));
            const AcousticFingerprint fingerprint = TakeAcousticFingerprint(file, AudioFormatOfName(relative.toStdString()));
            EXPECT_TRUE(fingerprint.ok) << relative.toStdString() << ": " << fingerprint.error;
            found = taken.emplace(relative, fingerprint.items).first;
        }
        return found->second;
    }
};

TEST_F(AudioFingerprintsTest, ExactHashIgnoresTagsAndNamesButNotTheEncoding) {
    const auto original = HashOf(Recordings().Path("song/song-128.mp3"));
    ASSERT_TRUE(original);
    // The same audio data under another name and tags hashes alike; a different bitrate or a
    // different recording does not.
    EXPECT_EQ(HashOf(Recordings().Path("copies/Other name.mp3")), original);
    EXPECT_NE(HashOf(Recordings().Path("song/song-320.mp3")), original);
    EXPECT_NE(HashOf(Recordings().Path("other/other.mp3")), original);

    // Tags that grow the Ogg header pages, and FLAC's MD5 whatever the compression level.
    const QTemporaryDir scratch;
    const QString ogg = scratch.filePath("retagged.ogg");
    const QString flac = scratch.filePath("recompressed.flac");
    ASSERT_TRUE(QFile::copy(Recordings().Path("song/song.ogg"), ogg));
    // A 3000-character artist tag grows the header, and the size check below proves the file
    // changed.
    ASSERT_EQ(QProcess::execute("vorbiscomment", {"-w", "-t", "ARTIST=" + QString(3000, u'x'), ogg}), 0);
    // Recompresses at level 8 into a new file; the audio hash must stay the same.
    ASSERT_EQ(QProcess::execute("flac", {"-s", "-8", "-f", "-o", flac,
                                         Recordings().Path("song/song.flac")}),
              0);
    EXPECT_NE(QFile(ogg).size(), QFile(Recordings().Path("song/song.ogg")).size());
    EXPECT_EQ(HashOf(ogg), HashOf(Recordings().Path("song/song.ogg")));
    EXPECT_EQ(HashOf(flac), HashOf(Recordings().Path("song/song.flac")));
    // Opus and Vorbis of the same recording are different encodings, so their exact hashes differ.
    EXPECT_NE(HashOf(Recordings().Path("song/song.opus")), HashOf(Recordings().Path("song/song.ogg")));
}

TEST_F(AudioFingerprintsTest, EveryEncodingOfARecordingSoundsTheSameAndNothingElseDoes) {
    const std::vector<std::uint32_t>& reference = ItemsOf("song/song.flac");
    // About eight items a second of twenty seconds, less the first two.
    EXPECT_GT(reference.size(), 120u);
    EXPECT_LT(reference.size(), 170u);
    const struct {
        const char* file;
        bool same;
    } cases[] = {
        {"song/song-128.mp3", true}, {"song/song-320.mp3", true}, {"song/song.ogg", true},
        {"song/song.opus", true},    {"other/other.mp3", false},  {"other/silence.mp3", false},
    };
    for (const auto& c : cases) {
        // Every encoding must reach the default threshold and exceed 0.85, while the other
        // recording and silence must stay below the threshold.
        const double similarity = FingerprintSimilarity(reference, ItemsOf(c.file));
        EXPECT_EQ(similarity >= kDefaultAudioThreshold, c.same) << c.file << ": " << similarity;
        if (c.same) {
            EXPECT_GT(similarity, 0.85) << c.file;
        }
    }
}

TEST_F(AudioFingerprintsTest, SimilarityFindsTheAlignmentAndNeedsEnoughOverlap) {
    const std::vector<std::uint32_t>& items = ItemsOf("song/song-320.mp3");
    const std::span<const std::uint32_t> all(items);
    // A fingerprint compared with itself scores exactly 1.
    EXPECT_DOUBLE_EQ(FingerprintSimilarity(all, all), 1.0);
    // Five seconds cut from the front: found at its offset.
    EXPECT_DOUBLE_EQ(FingerprintSimilarity(all, all.subspan(40)), 1.0);
    // The last third: half of the shorter fingerprint is overlap enough.
    EXPECT_DOUBLE_EQ(FingerprintSimilarity(all, all.subspan(items.size() * 2 / 3)), 1.0);
    // Too short to tell anything.
    EXPECT_EQ(FingerprintSimilarity(all, all.first(10)), 0.0);
    // Empty fingerprints also score 0.
    EXPECT_EQ(FingerprintSimilarity({}, {}), 0.0);
}

TEST_F(AudioFingerprintsTest, DamagedAndMissingFilesGetNoFingerprint) {
    AudioFile damaged(FileLocation(Recordings().Path("other/damaged.ogg")));
    // A decode failure gives ok false together with a non-empty message.
    const AcousticFingerprint fingerprint = TakeAcousticFingerprint(damaged, AudioFormat::kOgg);
    EXPECT_FALSE(fingerprint.ok);
    EXPECT_FALSE(fingerprint.error.empty());
    AudioFile missing(FileLocation(Recordings().Path("other/missing.mp3")));
    EXPECT_FALSE(TakeAcousticFingerprint(missing, AudioFormat::kMpegAudio).ok);
    // A missing file gets neither a fingerprint nor an exact hash.
    EXPECT_FALSE(ExactAudioHash(missing, AudioFormat::kMpegAudio));
}

}  // namespace
}  // namespace velmora
