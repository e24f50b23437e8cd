// Updates that read only what changed: the state a scan keeps, what an update reuses and reads,
// the volume it builds (compared with a full scan of the same tree), and the kept states it does
// not trust.
#include "core/CollectionHeader.h"
#include "core/RecordCodec.h"
#include "scan/ScanSource.h"
#include "scan/ScanState.h"
#include "scan/SourceWalker.h"
#include "support/FakeVolumeTable.h"
#include "support/ScanFakes.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace velmora {
namespace {

using test::WriteFakeAudio;

constexpr int kToday = 46000;
constexpr std::int32_t kSerial = 0x1234ABCD;

class NoProgress final : public ScanProgress {
public:
    void VolumeChanged(std::string_view) override {}
    void FolderChanged(std::string_view) override {}
    void FileChanged(std::string_view) override {}
};

// Files of a fresh tree are read again by the next update until their change times are older
// than the settle time; the tests wait that long once, after making their tree.
void LetChangesSettle() { std::this_thread::sleep_for(kSettleTime + std::chrono::milliseconds(100)); }

timespec ModificationTime(const QByteArray& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.constData(), &status), 0) << path.toStdString();
    return status.st_mtim;
}

void SetModificationTime(const QByteArray& path, timespec time) {
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0) << path.toStdString();
}

// A drive labelled DISC mounted at a temporary folder, a collection file beside it, and the
// user's cache in a folder of the test's own.
class ScanUpdateTest : public testing::Test {
protected:
    ScanUpdateTest() {
        environment_.Set("XDG_CACHE_HOME", QFile::encodeName(cache_.path()).constData());
        volumes_.Add({"/", "/dev/root", "ext4"}, VolumeInformation{"host", 1});
        volumes_.Add({QFile::decodeName(root_), "/dev/sdz1", "ext4"}, VolumeInformation{"DISC", kSerial});
    }

    QByteArray Path(const char* relative) const { return root_ + "/src/" + relative; }

    struct Scanned {
        CollectionTree tree;
        Position volume = kNoPosition;
        ScanOutcome outcome;
        std::multiset<std::string> read;  // the files analysed, below the source
    };

    ScanRequest Request() const {
        ScanRequest request;
        request.source = root_ + "/src";
        request.today = kToday;
        request.collectionFile = collection_;
        request.recordSettings = "fake analysers";
        return request;
    }

    // Scans the source into a new tree; with `previous`, as an update of its volume.
    Scanned Scan(ScanRequest request, const Scanned* previous = nullptr, int workers = 0) {
        Scanned scanned;
        scanned.tree.Append(0, NewHeader(kToday));
        request.workers = workers;
        if (previous) SetReplacedVolume(request, previous->tree, previous->volume);
        std::mutex mutex;
        const auto analysers = test::FakeAnalysers([&](const QByteArray& path) {
            const std::lock_guard lock(mutex);
            scanned.read.insert(path.mid(root_.size() + 5).toStdString());
        });
        NoProgress progress;
        scanned.outcome = ScanSource(volumes_, request, analysers, progress, {});
        request.replacedVolume = kNoPosition;  // the new tree holds only the new volume
        scanned.volume = AddScannedVolume(scanned.tree, request, scanned.outcome);
        return scanned;
    }

    // The texts of the volume's nodes below it, in order.
    static std::vector<std::string> Contents(const Scanned& scanned) {
        std::vector<std::string> texts;
        for (Position node = scanned.volume; node < scanned.tree.SubtreeEnd(scanned.volume); ++node)
            texts.emplace_back(scanned.tree.Text(node));
        return texts;
    }

    // Checks that the update built what a full scan of the tree as it is now builds.
    void ExpectSameAsFullScan(const Scanned& updated) {
        ScanRequest full = Request();
        full.collectionFile.clear();
        const Scanned fresh = Scan(full);
        EXPECT_EQ(Contents(updated), Contents(fresh));
        EXPECT_EQ(updated.tree.Text(0), fresh.tree.Text(0));
    }

    QTemporaryDir dir_;
    QTemporaryDir cache_;
    test::ScopedEnvironment environment_;
    const QByteArray root_ = QFile::encodeName(QFileInfo(dir_.path()).canonicalFilePath());
    const QString collection_ = QFileInfo(dir_.path()).canonicalFilePath() + "/music.col";
    test::FakeVolumeTable volumes_;
};

TEST_F(ScanUpdateTest, AnUpdateReadsOnlyWhatChangedAndBuildsWhatAFullScanBuilds) {
    WriteFakeAudio(Path("A/a1.mp3"), "10", 2);
    WriteFakeAudio(Path("A/a2.mp3"), "20");
    WriteFakeAudio(Path("A/sub/s1.mp3"), "30", 1);
    WriteFakeAudio(Path("B/b1.mp3"), "40");
    WriteFakeAudio(Path("B/b2.mp3"), "50");
    WriteFakeAudio(Path("B/gone.mp3"), "60");
    WriteFakeAudio(Path("C/keep.mp3"), "70");
    WriteFakeAudio(Path("C/retag.mp3"), "80", 1);
    WriteFakeAudio(Path("C/replace.mp3"), "90", 1);
    WriteFakeAudio(Path("C/move.mp3"), "11");
    WriteFakeAudio(Path("C/skipped.mp3"), "not audio");
    WriteFakeAudio(Path("D/empty/only skipped.ogg"), "not audio");
    WriteFakeAudio(Path("root.wav"), "12");
    LetChangesSettle();

    Scanned first = Scan(Request(), nullptr, 2);
    ASSERT_NE(first.volume, kNoPosition);
    EXPECT_EQ(first.outcome.keptState, KeptState::kNotKept);
    EXPECT_EQ(first.outcome.stateError, 0);
    EXPECT_EQ(first.read.size(), 13u);
    // Marks are the user's, not the volume's contents; a scan gives unmarked records.
    first.tree.SetMarked(first.volume + 3, true);

    const Scanned unchanged = Scan(Request(), &first);
    EXPECT_EQ(unchanged.outcome.keptState, KeptState::kUsed);
    EXPECT_TRUE(unchanged.read.empty());
    EXPECT_EQ(unchanged.outcome.filesUnchanged, 13);
    ExpectSameAsFullScan(unchanged);

    WriteFakeAudio(Path("A/new.mp3"), "13");
    ASSERT_EQ(std::remove(Path("B/gone.mp3").constData()), 0);
    ASSERT_EQ(std::rename(Path("B/b2.mp3").constData(), Path("B/b2 renamed.mp3").constData()), 0);
    // Retagged in place by a tool that keeps the modification time.
    const timespec retagged = ModificationTime(Path("C/retag.mp3"));
    WriteFakeAudio(Path("C/retag.mp3"), "81", 1);
    SetModificationTime(Path("C/retag.mp3"), retagged);
    // Replaced by another file of the same size and time.
    const timespec replaced = ModificationTime(Path("C/replace.mp3"));
    WriteFakeAudio(Path("C/replacement"), "91", 1);
    SetModificationTime(Path("C/replacement"), replaced);
    ASSERT_EQ(std::rename(Path("C/replacement").constData(), Path("C/replace.mp3").constData()), 0);
    ASSERT_EQ(std::rename(Path("C/move.mp3").constData(), Path("A/sub/move.mp3").constData()), 0);

    for (const int workers : {0, 2}) {
        SCOPED_TRACE(workers);
        // The first round's update keeps the state of the unchanged tree; the second updates the
        // volume the first round built.
        const Scanned updated = Scan(Request(), workers == 0 ? &unchanged : &first, workers);
        if (workers == 0) {
            EXPECT_EQ(updated.outcome.keptState, KeptState::kUsed);
            const std::multiset<std::string> expected = {"A/new.mp3", "A/sub/move.mp3", "B/b2 renamed.mp3",
                                                         "C/replace.mp3", "C/retag.mp3"};
            EXPECT_EQ(updated.read, expected);
            EXPECT_EQ(updated.outcome.filesUnchanged, 8);
        } else {
            // The state now describes the volume of the first round, not this one.
            EXPECT_EQ(updated.outcome.keptState, KeptState::kStale);
            EXPECT_EQ(updated.read.size(), 13u);
        }
        ExpectSameAsFullScan(updated);
    }
}

TEST_F(ScanUpdateTest, KeptStatesThatCannotBeTrustedMakeTheUpdateReadEverything) {
    WriteFakeAudio(Path("A/a.mp3"), "10");
    WriteFakeAudio(Path("A/b.mp3"), "20");
    WriteFakeAudio(Path("c.mp3"), "30");
    LetChangesSettle();
    const Scanned first = Scan(Request());
    const QString stateFile = first.outcome.stateFile;
    ASSERT_TRUE(QFileInfo(stateFile).isFile());
    ASSERT_TRUE(stateFile.startsWith(cache_.path() + "/Velmora/scans/"));
    QFile file(stateFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();

    const auto keep = [&](const QByteArray& bytes) {
        QFile out(stateFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    QByteArray flipped = kept;
    flipped[flipped.size() - 2] = char(flipped[flipped.size() - 2] ^ 0x20);
    QByteArray otherVersion = kept;
    otherVersion[8] = char(otherVersion[8] + 1);

    struct Case {
        const char* name;
        std::function<void(ScanRequest&)> prepare;
        KeptState expected;
    };
    const std::vector<Case> cases = {
        {"missing", [&](ScanRequest&) { QFile::remove(stateFile); }, KeptState::kMissing},
        {"truncated", [&](ScanRequest&) { keep(kept.left(kept.size() - 8)); }, KeptState::kDamaged},
        {"a byte changed", [&](ScanRequest&) { keep(flipped); }, KeptState::kDamaged},
        {"another version", [&](ScanRequest&) { keep(otherVersion); }, KeptState::kDamaged},
        {"empty", [&](ScanRequest&) { keep({}); }, KeptState::kDamaged},
        {"other settings", [&](ScanRequest& request) { request.recordSettings = "other analysers"; },
         KeptState::kStale},
        {"full read asked for", [&](ScanRequest& request) { request.fullRead = true; }, KeptState::kFullRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keep(kept);
        ScanRequest request = Request();
        c.prepare(request);
        const Scanned updated = Scan(request, &first);
        EXPECT_EQ(updated.outcome.keptState, c.expected);
        EXPECT_EQ(updated.read.size(), 3u);
        ExpectSameAsFullScan(updated);
        // Whatever was wrong, the update keeps a good state for the next one.
        EXPECT_EQ(Scan(request, &updated).outcome.keptState,
                  c.expected == KeptState::kFullRead ? KeptState::kFullRead : KeptState::kUsed);
    }

    // A state made for a volume the collection no longer holds (an update that was not saved).
    WriteFakeAudio(Path("A/a.mp3"), "11");
    const Scanned unsaved = Scan(Request(), &first);
    EXPECT_EQ(unsaved.read.size(), 1u);
    const Scanned again = Scan(Request(), &first);
    EXPECT_EQ(again.outcome.keptState, KeptState::kStale);
    EXPECT_EQ(again.read.size(), 3u);
    ExpectSameAsFullScan(again);
}

TEST_F(ScanUpdateTest, FilesChangedJustBeforeTheScanAreReadAgainByTheNextUpdate) {
    WriteFakeAudio(Path("old.mp3"), "10");
    LetChangesSettle();
    WriteFakeAudio(Path("fresh.mp3"), "20");
    const Scanned first = Scan(Request());
    LetChangesSettle();
    // Its stamps could hide a change made in the same clock step as the scan looked at it.
    const Scanned updated = Scan(Request(), &first);
    EXPECT_EQ(updated.outcome.keptState, KeptState::kUsed);
    EXPECT_EQ(updated.read, std::multiset<std::string>{"fresh.mp3"});
    EXPECT_TRUE(Scan(Request(), &updated).read.empty());
}

TEST_F(ScanUpdateTest, AStateKeptOnAnotherFileSystemIsNotTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    WriteFakeAudio(Path("a.mp3"), "10");
    LetChangesSettle();
    const Scanned first = Scan(Request());
    // The same drive, as far as label, serial and folder tell, now on another file system whose
    // copy of the tree keeps the times but not the inodes.
    const QByteArray copy = root_ + "/copy";
    ASSERT_EQ(::mkdir(copy.constData(), 0755), 0);
    ASSERT_EQ(::mount("velmora-test", copy.constData(), "tmpfs", 0, "size=1m"), 0);
    WriteFakeAudio(copy + "/src/a.mp3", "10");
    SetModificationTime(copy + "/src/a.mp3", ModificationTime(Path("a.mp3")));
    volumes_.Add({QFile::decodeName(copy), "velmora-test", "tmpfs"}, VolumeInformation{"DISC", kSerial});
    ScanRequest request = Request();
    request.source = copy + "/src";
    const Scanned moved = Scan(request, &first);
    ::umount(copy.constData());
    EXPECT_EQ(moved.outcome.keptState, KeptState::kStale);
    EXPECT_EQ(moved.outcome.filesRead, 1);
}

TEST_F(ScanUpdateTest, NothingIsKeptWithoutACollectionFileAndFatTimesAreNotTrusted) {
    WriteFakeAudio(Path("a.mp3"), "10");
    ScanRequest request = Request();
    request.collectionFile.clear();
    const Scanned scanned = Scan(request);
    EXPECT_TRUE(scanned.outcome.stateFile.isEmpty());
    EXPECT_FALSE(QDir(cache_.path() + "/Velmora").exists());

    EXPECT_FALSE(FileSystemKeepsTimes(0x4d44));      // FAT
    EXPECT_FALSE(FileSystemKeepsTimes(0x2011BAB0));  // exFAT
    EXPECT_TRUE(FileSystemKeepsTimes(0xEF53));       // ext2, ext3, ext4
}

}  // namespace
}  // namespace velmora
