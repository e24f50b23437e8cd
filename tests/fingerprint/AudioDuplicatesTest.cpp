// Fingerprints taken from two catalogued drives into their stores, and the groups of files that
// sound the same across them.

#include "core/RecordCodec.h"
#include "fingerprint/AudioDuplicates.h"
#include "fingerprint/FingerprintPass.h"
#include "fingerprint/FingerprintSimilarity.h"
#include "fingerprint/FingerprintedFiles.h"
#include "scan/ScanSource.h"
#include "support/CollectionBuilder.h"
#include "support/EncodedRecordings.h"
#include "support/FakeVolumeTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace velmora {
namespace {

using test::EncodedRecordings;

// Discards all scan progress so cataloguing stays silent.
class QuietScan final : public ScanProgress {
public:
    void VolumeChanged(std::string_view) override {}
    void FolderChanged(std::string_view) override {}
    void FileChanged(std::string_view) override {}
};

class CountingProgress final : public FingerprintProgress {
public:
    // Called with the running count of finished files; the stopped-pass test uses it to request a
    // stop after the first file.
    std::function<void(std::size_t done)> onFile;
    void FileDone(std::size_t done, std::size_t, std::string_view) override {
        if (onFile) onFile(done);
    }
};

class AudioDuplicatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const EncodedRecordings& recordings = EncodedRecordings::Get();
        // Without the encoded recordings, every test here fails at once with the reason.
        if (!recordings.Ready()) FAIL() << recordings.Why().toStdString();
        // The desk drive is mounted; the drawer drive was, when it was catalogued.
        Place(recordings, "song/song-128.mp3", "desk/Music/song-128.mp3");
        Place(recordings, "song/song.ogg", "desk/Music/song.ogg");
        Place(recordings, "song/song.flac", "desk/Music/Lossless/song.flac");
        Place(recordings, "other/other.mp3", "desk/Music/other.mp3");
        Place(recordings, "other/silence.mp3", "desk/Music/silence.mp3");
        Place(recordings, "other/damaged.ogg", "desk/Music/damaged.ogg");
        // The drawer holds the other two encodings and the renamed copy, so the song spans both
        // drives.
        Place(recordings, "song/song-320.mp3", "drawer/song-320.mp3");
        Place(recordings, "song/song.opus", "drawer/song.opus");
        Place(recordings, "copies/Other name.mp3", "drawer/Other name.mp3");
        // The serials 0x1111 and 0x2222 tell the two drives' fingerprint stores apart.
        volumes_.Add({Path("desk"), "/dev/desk", "ext4"}, VolumeInformation{"DESK", 0x1111});
        volumes_.Add({Path("drawer"), "/dev/drawer", "ext4"}, VolumeInformation{"DRAWER", 0x2222});
        desk_ = Catalogue("desk");
        drawer_ = Catalogue("drawer");
    }

    QString Path(const QString& relative) const { return root_.filePath(relative); }

    void Place(const EncodedRecordings& recordings, const QString& from, const QString& to) {
        QDir().mkpath(QFileInfo(Path(to)).absolutePath());
        ASSERT_TRUE(QFile::copy(recordings.Path(from), Path(to))) << to.toStdString();
    }

    // Scans the drive with no record analysers and adds it to the tree, returning the new volume's
    // position.
    Position Catalogue(const QString& drive) {
        ScanRequest request;
        request.source = QFile::encodeName(Path(drive));
        QuietScan progress;
        ScanOutcome outcome = ScanSource(volumes_, request, FileRecordAnalysers({}), progress, {});
        return AddScannedVolume(tree_, request, outcome);
    }

    FingerprintSummary Fingerprint(Position volume, const QString& drive, std::stop_source stop = {},
                                   std::function<void(std::size_t)> onFile = {}) {
        // The drive must still be in the volume table here, because the request is built from it.
        const std::optional<SourceVolume> source = ReadSourceVolume(volumes_, QFile::encodeName(Path(drive)));
        EXPECT_TRUE(source);
        FingerprintRequest request = FingerprintRequestFor(collection_, *source);
        request.workers = 2;
        CountingProgress progress;
        progress.onFile = std::move(onFile);
        // A default stop_source never requests a stop, so a pass runs to the end unless onFile
        // stops it.
        return FingerprintFiles(VolumeFilePaths(tree_, volume), request, progress, stop.get_token());
    }

    // The names of the members of each group, each group as a set.
    std::vector<std::set<std::string>> Groups(double threshold) const {
        const DuplicateGroups groups = FindAudioDuplicates(tree_, collection_, threshold);
        std::vector<std::set<std::string>> named;
        // Groups are stored flat: each one is GroupSize(group) members starting at
        // groupStarts[group], mapped here to record names.
        for (std::size_t group = 0; group < groups.GroupCount(); ++group) {
            std::set<std::string>& names = named.emplace_back();
            for (std::size_t i = 0; i < groups.GroupSize(group); ++i)
                names.emplace(RecordName(tree_.Text(groups.members[groups.groupStarts[group] + i])));
        }
        return named;
    }

    QTemporaryDir root_;
    test::FakeVolumeTable volumes_;
    CollectionTree tree_ = test::HeaderOnlyTree();
    // The fingerprint stores are located from this collection path.
    QString collection_ = root_.filePath("music.col");
    Position desk_ = kNoPosition;
    Position drawer_ = kNoPosition;
};

const std::set<std::string> kAllEncodings = {"song-128.mp3", "song.ogg",     "song.flac",
                                              "song-320.mp3", "song.opus", "Other name.mp3"};

TEST_F(AudioDuplicatesTest, EncodingsOfOneRecordingFormOneGroupAcrossVolumes) {
    const FingerprintSummary desk = Fingerprint(desk_, "desk");
    EXPECT_TRUE(desk.saved);
    EXPECT_EQ(desk.files, 6u);
    // Six files on the desk and five fingerprinted; the damaged Ogg is the single failure,
    // reported by its full path.
    EXPECT_EQ(desk.taken, 5u);
    ASSERT_EQ(desk.failures.size(), 1u);
    EXPECT_EQ(desk.failures[0].path, QFile::encodeName(Path("desk/Music/damaged.ogg")));
    EXPECT_TRUE(Fingerprint(drawer_, "drawer").saved);
    // The drawer's drive leaves: its fingerprints stay with the collection.
    volumes_.Remove(Path("drawer"));

    const struct {
        double threshold;
        std::vector<std::set<std::string>> groups;
    } cases[] = {
        {kDefaultAudioThreshold, {kAllEncodings}},
        {0.9, {kAllEncodings}},
        // Only the same audio data: the retagged and renamed copy.
        {1.0, {{"song-128.mp3", "Other name.mp3"}}},
    };
    // The drawer's files still group after its drive is gone, so grouping reads the stored
    // fingerprints rather than the drives. At 1.0 only identical audio data matches.
    for (const auto& c : cases) EXPECT_EQ(Groups(c.threshold), c.groups) << "threshold " << c.threshold;
}

TEST_F(AudioDuplicatesTest, AnUpdateTakesFingerprintsOnlyOfChangedFiles) {
    ASSERT_EQ(Fingerprint(desk_, "desk").taken, 5u);
    EXPECT_EQ(CountUnfingerprintedFiles(tree_, collection_), 1u + 3u);  // damaged.ogg and the drawer

    // A second pass over unchanged files keeps all five and takes none.
    FingerprintSummary again = Fingerprint(desk_, "desk");
    EXPECT_EQ(again.taken, 0u);
    EXPECT_EQ(again.kept, 5u);

    // other.mp3 becomes another recording under the same name.
    QFile::remove(Path("desk/Music/other.mp3"));
    ASSERT_TRUE(QFile::copy(Path("desk/Music/song-128.mp3"), Path("desk/Music/other.mp3")));
    // Only the replaced file is taken again, and the other four are kept.
    again = Fingerprint(desk_, "desk");
    EXPECT_EQ(again.taken, 1u);
    EXPECT_EQ(again.kept, 4u);
    // The drawer is never fingerprinted in this test, so Other name.mp3 is absent and the group is
    // just the two desk copies.
    EXPECT_EQ(Groups(1.0), (std::vector<std::set<std::string>>{{"song-128.mp3", "other.mp3"}}));
}

TEST_F(AudioDuplicatesTest, AStoppedPassKeepsWhatItTookAndADamagedStoreIsTakenAgain) {
    std::stop_source stop;
    const FingerprintSummary stopped = Fingerprint(desk_, "desk", stop, [&](std::size_t done) {
        // Stops once the first file is done; how many more finish depends on the two workers, so
        // only bounds are checked.
        if (done == 1) stop.request_stop();
    });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.saved);
    EXPECT_GE(stopped.taken + stopped.failures.size(), 1u);
    EXPECT_LT(stopped.taken + stopped.failures.size(), 6u);
    const FingerprintSummary rest = Fingerprint(desk_, "desk");
    // Everything taken before the stop was saved: the next pass keeps exactly those and takes the
    // rest.
    EXPECT_EQ(rest.kept, stopped.taken);
    EXPECT_EQ(rest.kept + rest.taken, 5u);

    const QString store = FingerprintStoresOfSerial(collection_, 0x1111).at(0);
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Overwrites six bytes 20 from the end; the next pass then keeps nothing from this store and
    // takes all five again.
    file.seek(file.size() - 20);
    file.write("damage");
    file.close();
    EXPECT_EQ(Fingerprint(desk_, "desk").taken, 5u);
}

TEST_F(AudioDuplicatesTest, AFileChangedWithoutFingerprintsCountsAsNotFingerprinted) {
    ASSERT_TRUE(Fingerprint(drawer_, "drawer").saved);
    // Six files, all on the desk, which has no fingerprints in this test.
    EXPECT_EQ(CountUnfingerprintedFiles(tree_, collection_), 6u);
    // The drawer's volume updated without fingerprints: a file of another size.
    const Position file = tree_.FirstChild(drawer_);
    RecordNumberFields numbers{};
    RecordNumbers(tree_.Text(file), numbers);
    // One more byte of size makes the record disagree with its stored fingerprint, which adds it
    // to the count.
    numbers[0] += 1;
    tree_.SetText(file, BuildFileRecord(std::string(RecordName(tree_.Text(file))), numbers, {}));
    EXPECT_EQ(CountUnfingerprintedFiles(tree_, collection_), 7u);
}

}  // namespace
}  // namespace velmora
