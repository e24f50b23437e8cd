// The scan walk over real folders, with a fake analyser and a fake volume table: the order and
// shape of the nodes, totals, volume names, headers, odd names and the faults a walk meets.
#include "core/CollectionHeader.h"
#include "core/RecordCodec.h"
#include "platform/CatalogueNames.h"
#include "scan/ScanSource.h"
#include "support/FakeVolumeTable.h"
#include "support/FileSystemTraps.h"
#include "support/PermissionBits.h"
#include "support/ScanFakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

using test::Outline;
using test::WriteFakeAudio;
using Lines = std::vector<std::string>;

// The scan day. The header starts ten days earlier, so a header showing 46000 proves it was
// updated.
constexpr int kToday = 46000;
constexpr std::int32_t kSerial = -559038737;  // 0xDEADBEEF

using test::NoProgress;

// A temporary folder that is the mount point of a drive labelled DISC.
class ScanSourceTest : public testing::Test {
protected:
    // The real root mount is host with serial 1. The temporary folder is a second mount labelled
    // DISC, so scans below it name their volumes after DISC.
    ScanSourceTest() {
        volumes_.Add({"/", "/dev/root", "ext4"}, VolumeInformation{"host", 1});
        volumes_.Add({QFile::decodeName(root_), "/dev/sdz1", "ext4"}, VolumeInformation{"DISC", kSerial});
        // Position 0 holds the header record, and volumes follow at level 1.
        tree_.Append(0, NewHeader(kToday - 10));
    }
    // Names that are not UTF-8 are beyond QTemporaryDir.
    ~ScanSourceTest() override {
        for (const auto& entry : std::filesystem::directory_iterator(root_.toStdString())) {
            std::filesystem::remove_all(entry.path());
        }
    }

    QByteArray Path(const char* relative) const { return root_ + '/' + relative; }

    // The outcome of a scan whose volume has been put into tree_.
    struct Scanned {
        // volumeRead is false when the source's volume could not be read; volume is kNoPosition
        // when nothing was added.
        bool volumeRead, stopped;
        Position volume;
        int files;
        std::vector<UnreadablePlace> unreadable;
    };

    Scanned Scan(const QByteArray& source, ScanRequest request = {},
                 const FileAnalyserFactory& analysers = test::FakeAnalysers(), std::stop_token stop = {}) {
        request.source = source;
        request.today = kToday;
        NoProgress progress;
        ScanOutcome outcome = ScanSource(volumes_, request, analysers, progress, stop);
        // The outcome goes into tree_ at once, so later scans in the same test see the earlier
        // volumes.
        const Position volume = AddScannedVolume(tree_, request, outcome);
        return {outcome.volumeRead, outcome.stopped, volume, outcome.files, std::move(outcome.unreadable)};
    }

    QTemporaryDir dir_;
    const QByteArray root_ = QFile::encodeName(QFileInfo(dir_.path()).canonicalFilePath());
    test::FakeVolumeTable volumes_;
    CollectionTree tree_;
};

TEST_F(ScanSourceTest, FoldersFirstThenFilesInCaseInsensitiveOrderWithTotalsBottomUp) {
    WriteFakeAudio(Path("src/B/x.mp3"), "10", 2);
    WriteFakeAudio(Path("src/a/sub/deeper/y.ogg"), "-20", 3);
    WriteFakeAudio(Path("src/c/notes.txt"), "5");
    WriteFakeAudio(Path("src/c/empty/skip.mp3"), "skip");
    WriteFakeAudio(Path("src/.hidden/z.mp3"), "7");
    WriteFakeAudio(Path("src/Z.MP3"), "3");
    WriteFakeAudio(Path("src/a.wav"), "4", 1);
    WriteFakeAudio(Path("src/.h.mp3"), "5");
    // A file its analyser calls bad stays in the tree with zero numbers.
    WriteFakeAudio(Path("src/corrupt.mp2"), "bad", 1);
    WriteFakeAudio(Path("src/readme.txt"), "6");
    ASSERT_EQ(::symlink("B", Path("src/link to B").constData()), 0);
    ASSERT_EQ(::symlink("a/sub/deeper/y.ogg", Path("src/linked.ogg").constData()), 0);

    const Scanned outcome = Scan(Path("src"));
    EXPECT_TRUE(outcome.volumeRead);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_TRUE(outcome.unreadable.empty());
    EXPECT_EQ(outcome.volume, 1);
    EXPECT_EQ(outcome.files, 7);
    // Lines give the level, the name, then the numbers. Folders come first with case ignored (a
    // before B), then files (.h.mp3, a.wav, corrupt.mp2, linked.ogg, Z.MP3). Left out are .hidden,
    // the folder c with no audio, the text files, the skipped file and the link to a folder; the
    // link to a file is kept. The volume's 4 counts the folders a, sub, deeper and B, its 7 counts
    // the audio files, and its 10 is 3+2+0+1+1+3+0 from the files' first numbers.
    const Lines expected = {
        "0  10 62 1 7 46000 0",       "1 DISC\\src 10 62 4 7 46000 -559038737",
        "2 a 3 20 2 1 0 0",           "3 sub 3 20 1 1 0 0",
        "4 deeper 3 20 0 1 0 0",      "5 y.ogg 3 -20 4410 2 1 3 -20",
        "2 B 2 10 0 1 0 0",           "3 x.mp3 2 10 4410 2 1 3 10",
        "2 .h.mp3 0 5 4410 2 1 3 5",  "2 a.wav 1 4 4410 2 1 3 4",
        "2 corrupt.mp2 1 0 0 0 0 0 ", "2 linked.ogg 3 -20 4410 2 1 3 -20",
        "2 Z.MP3 0 3 4410 2 1 3 3",
    };
    EXPECT_EQ(Outline(tree_), expected);
}

TEST_F(ScanSourceTest, VolumeNamesSerialsAndTheHeader) {
    WriteFakeAudio(Path("Music/Rock/a.mp3"), "60", 4);
    // Scanning the mount point itself names the volume by its label alone.
    EXPECT_EQ(Scan(root_).volume, 1);
    ScanRequest typed;
    typed.customName = "My Disc";
    EXPECT_EQ(Scan(Path("Music/Rock"), typed).volume, 5);
    ScanRequest temporary;
    temporary.updateHeader = false;
    EXPECT_EQ(Scan(Path("Music"), temporary).volume, 7);

    // The header counts 2 volumes, 8 = 4+4 and 120 = 60+60. The third scan, with updateHeader off,
    // adds its volume at 7 without touching the header. The volumes sit at 1, 5 and 7, each after
    // the records of the one before.
    const Lines expected = {
        "0  8 120 2 2 46000 0",       "1 DISC 4 60 2 1 46000 -559038737",
        "2 Music 4 60 1 1 0 0",       "3 Rock 4 60 0 1 0 0",
        "4 a.mp3 4 60 4410 2 1 3 60", "1 My Disc\\Music\\Rock 4 60 0 1 46000 -559038737",
        "2 a.mp3 4 60 4410 2 1 3 60", "1 DISC\\Music 4 60 1 1 46000 -559038737",
        "2 Rock 4 60 0 1 0 0",        "3 a.mp3 4 60 4410 2 1 3 60",
    };
    EXPECT_EQ(Outline(tree_), expected);
}

TEST_F(ScanSourceTest, NothingIsAddedWithoutAudioFilesOrWithoutAReadableVolume) {
    WriteFakeAudio(Path("quiet/sub/text.txt"), "1");
    WriteFakeAudio(Path("quiet/skipped.mp3"), "skip");
    const std::string header(tree_.Text(0));
    // Text files and skipped audio give nothing to catalogue: no volume is added, and the header
    // is unchanged.
    const Scanned empty = Scan(Path("quiet"));
    EXPECT_TRUE(empty.volumeRead);
    EXPECT_EQ(empty.volume, kNoPosition);
    EXPECT_EQ(tree_.Count(), 1);
    EXPECT_EQ(tree_.Text(0), header);

    WriteFakeAudio(Path("noisy/a.mp3"), "1");
    // Once the mount is added with no volume information, its volume reads as unreadable and
    // nothing is added.
    volumes_.Add({QFile::decodeName(root_), "/dev/sdz1", "ext4"}, std::nullopt);  // the disc is gone
    const Scanned gone = Scan(Path("noisy"));
    EXPECT_FALSE(gone.volumeRead);
    EXPECT_EQ(tree_.Count(), 1);
    // A source that does not exist also reports its volume unread.
    EXPECT_FALSE(Scan(Path("missing")).volumeRead);
    EXPECT_EQ(tree_.Count(), 1);
}

TEST_F(ScanSourceTest, AnUpdateGoesBeforeTheReplacedVolumeKeepsARenamedLabelAndAdjustsTheHeader) {
    WriteFakeAudio(Path("Music/a.mp3"), "100", 10);
    // The header's totals match the two volumes below it: 30 = 10+20, 300 = 100+200, 2 volumes,
    // and 5 = 2+3 files.
    tree_.SetText(0, BuildHeaderRecord({30, 300, 2, 5, 1, 0}));
    tree_.Append(1, BuildVolumeRecord("First", {10, 100, 0, 2, 1, 1}));
    tree_.Append(2, BuildFileRecord("f.mp3", {10, 100, 4410, 2, 1, 3}, {}));
    tree_.Append(1, BuildVolumeRecord("Renamed\\Music", {20, 200, 0, 3, 1, kSerial}));
    tree_.Append(2, BuildFileRecord("old.mp3", {20, 200, 4410, 2, 1, 3}, {}));

    ScanRequest update;
    // Replacing position 3 puts the new volume at 3, ahead of the old one, which stays in the
    // tree. The new volume takes the old name Renamed\Music instead of DISC\Music.
    SetReplacedVolume(update, tree_, 3);
    const Scanned outcome = Scan(Path("Music"), update);
    EXPECT_EQ(outcome.volume, 3);
    // The header becomes 30-20+10 = 20, 300-200+100 = 200, still 2 volumes, and 5-3+1 = 3 files,
    // dated today.
    const Lines expected = {
        "0  20 200 2 3 46000 0",         "1 First 10 100 0 2 1 1",
        "2 f.mp3 10 100 4410 2 1 3 ",    "1 Renamed\\Music 10 100 0 1 46000 -559038737",
        "2 a.mp3 10 100 4410 2 1 3 100", "1 Renamed\\Music 20 200 0 3 1 -559038737",
        "2 old.mp3 20 200 4410 2 1 3 ",
    };
    EXPECT_EQ(Outline(tree_), expected);

    // From another folder the new volume keeps its own name.
    WriteFakeAudio(Path("Other/b.mp3"), "1");
    SetReplacedVolume(update, tree_, 1);
    EXPECT_EQ(Scan(Path("Other"), update).volume, 1);
    EXPECT_EQ(Outline(tree_, 1)[0], "1 DISC\\Other 0 1 0 1 46000 -559038737");
}

TEST(ScannedHeaderTest, AddsTheNewVolumeAndSubtractsTheReplacedOne) {
    const std::string header = BuildHeaderRecord({100, 1000, 3, 30, 7, 0});
    const std::string added = BuildVolumeRecord("New", {40, 400, 2, 10, 46000, 5});
    const std::string replaced = BuildVolumeRecord("Old", {60, 700, 4, 20, 40000, 5});
    // Adding alone gives 100+40 = 140, 1000+400 = 1400, one volume more, and 30+10 = 40. With the
    // replaced volume also subtracted, it gives 100+40-60 = 80, 1000+400-700 = 700, 20 files, and
    // an unchanged volume count.
    EXPECT_EQ(ScannedHeader(header, added, {}, 46000), BuildHeaderRecord({140, 1400, 4, 40, 46000, 0}));
    EXPECT_EQ(ScannedHeader(header, added, replaced, 46000), BuildHeaderRecord({80, 700, 3, 20, 46000, 0}));
    // Totals are not checked for negative values.
    EXPECT_EQ(ScannedHeader(BuildHeaderRecord({0, 0, 0, 0, 7, 0}), added, replaced, 46000),
              BuildHeaderRecord({-20, -300, 0, -10, 46000, 0}));
}

TEST_F(ScanSourceTest, OddNamesAreStoredReadablyAndLeadBackToTheFileOnDisk) {
    const QByteArray names[] = {"tab\there.mp3",   "Caf\xE9.mp3",   "back\\slash.mp3", " lead.mp3",
                                "ctl\x01\x1e.mp3", "100% Hits.mp3", "%41.mp3",         "line\nend.mp3"};
    // The folder name has spaces at both ends, a non-UTF-8 byte and a backslash, and each file
    // name adds trouble of its own.
    for (const QByteArray& name : names) WriteFakeAudio(Path("odd/ F\xF6lder\\ /") + name, "1");

    ASSERT_EQ(Scan(Path("odd")).volume, 1);
    const std::string volumeName(RecordName(tree_.Text(1)));
    EXPECT_EQ(volumeName, "DISC\\odd");
    // The spaces at the ends, the byte above 127 and the backslash are each stored as % and two
    // hex digits.
    EXPECT_EQ(RecordName(tree_.Text(2)), "%20F%F6lder%5C%20");
    ASSERT_EQ(tree_.Count(), 3 + int(std::size(names)));
    for (Position p = 3; p < tree_.Count(); ++p) {
        const std::string_view text = tree_.Text(p);
        const std::string_view name = RecordName(text);
        SCOPED_TRACE(std::string(name));
        for (const char c : name) EXPECT_GE(static_cast<unsigned char>(c), 32);
        EXPECT_NE(name.front(), ' ');
        RecordNumberFields numbers{};
        RecordNumbers(text, numbers);
        EXPECT_EQ(numbers[1], 1);
        // The catalogue path below the volume's path part leads to the file.
        const std::string cataloguePath = volumeName.substr(volumeName.find('\\')) + '\\' +
                                          std::string(RecordName(tree_.Text(2))) + '\\' + std::string(name);
        struct stat status {};
        EXPECT_EQ(::stat(DiskPathOf(root_, cataloguePath).constData(), &status), 0)
            << cataloguePath;
    }
}

TEST_F(ScanSourceTest, UnreadableFoldersAreRememberedAndTheWalkGoesOn) {
    WriteFakeAudio(Path("src/a/1.mp3"), "1");
    WriteFakeAudio(Path("src/locked/2.mp3"), "2");
    WriteFakeAudio(Path("src/z/3.mp3"), "3");
    ASSERT_EQ(::chmod(Path("src/locked").constData(), 0), 0);
    Scanned outcome;
    const QString why = test::RunUnderPermissionBits([&] { outcome = Scan(Path("src")); });
    ::chmod(Path("src/locked").constData(), 0755);
    if (!why.isEmpty()) GTEST_SKIP() << "cannot drop root's file access: " << why.toStdString();

    ASSERT_EQ(outcome.unreadable.size(), 1u);
    EXPECT_EQ(outcome.unreadable[0].path, Path("src/locked"));
    EXPECT_EQ(outcome.unreadable[0].error, EACCES);
    // The locked folder is missing from the tree, but a and z on either side of it are catalogued.
    const Lines expected = {"2 a 0 1 0 1 0 0", "3 1.mp3 0 1 4410 2 1 3 1", "2 z 0 3 0 1 0 0",
                            "3 3.mp3 0 3 4410 2 1 3 3"};
    const Lines outline = Outline(tree_, 1);
    EXPECT_EQ(Lines(outline.begin() + 1, outline.end()), expected);
}

TEST_F(ScanSourceTest, DeepTreesAndLoopsEnd) {
    QByteArray deep = Path("deep");
    for (int level = 0; level < 200; ++level) deep += "/d";
    WriteFakeAudio(deep + "/a.mp3", "1");
    // up links a folder to itself and loop.mp3 links to itself. Only the looping file link is
    // reported, with ELOOP; the dangling link is left out without a report.
    ASSERT_EQ(::symlink(".", Path("deep/d/d/up").constData()), 0);
    ASSERT_EQ(::symlink("loop.mp3", Path("deep/d/loop.mp3").constData()), 0);
    ASSERT_EQ(::symlink("missing.mp3", Path("deep/dangling.mp3").constData()), 0);

    const Scanned outcome = Scan(Path("deep"));
    ASSERT_EQ(outcome.volume, 1);
    // Header, volume, the 200 folders named d and the one file; the link up is not followed as a
    // folder.
    EXPECT_EQ(tree_.Count(), 1 + 1 + 200 + 1);
    EXPECT_EQ(Outline(tree_, 1)[0], "1 DISC\\deep 0 1 200 1 46000 -559038737");
    ASSERT_EQ(outcome.unreadable.size(), 1u);
    EXPECT_EQ(outcome.unreadable[0].path, Path("deep/d/loop.mp3"));
    EXPECT_EQ(outcome.unreadable[0].error, ELOOP);
}

TEST_F(ScanSourceTest, MountsInsideTheSourceAreNotEntered) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    WriteFakeAudio(Path("src/a.mp3"), "1");
    test::MakeFolders(Path("src/again"));
    test::MakeFolders(Path("src/more"));
    test::MakeFolders(Path("src/other"));
    // "again" and "more" show the source itself; "other" is a file system of its own.
    const test::TinyFileSystem other(QFile::decodeName(Path("src/other")), 64);
    if (!other.Ready()) GTEST_SKIP() << other.Why().toStdString();
    WriteFakeAudio(Path("src/other/b.mp3"), "2");
    // If the second bind mount fails, the first is undone before skipping.
    if (::mount(Path("src").constData(), Path("src/again").constData(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(Path("src").constData(), Path("src/more").constData(), nullptr, MS_BIND, nullptr) != 0) {
        ::umount2(Path("src/again").constData(), MNT_DETACH);
        GTEST_SKIP() << "bind mounts do not work here";
    }
    const Scanned outcome = Scan(Path("src"));
    ::umount2(Path("src/more").constData(), MNT_DETACH);
    ::umount2(Path("src/again").constData(), MNT_DETACH);
    EXPECT_TRUE(outcome.unreadable.empty());
    // Only a.mp3 is catalogued. Neither bind mount nor the separate file system below the source
    // is entered, and none of them counts as unreadable.
    EXPECT_EQ(Outline(tree_, 1),
              Lines({"1 DISC\\src 0 1 0 1 46000 -559038737", "2 a.mp3 0 1 4410 2 1 3 1"}));
}

TEST_F(ScanSourceTest, FilesThatVanishOrAreDeletedDuringTheWalkAreLeftOut) {
    WriteFakeAudio(Path("src/a.mp3"), "1");
    WriteFakeAudio(Path("src/b.mp3"), "2");
    WriteFakeAudio(Path("src/c.mp3"), "3");
    WriteFakeAudio(Path("src/sub/d.mp3"), "4");
    // Analysing a.mp3 (after sub was read) deletes b.mp3 and empties c.mp3.
    const auto analysers = test::FakeAnalysers([&](const QByteArray& path) {
        if (!path.endsWith("/a.mp3")) return;
        ::unlink(Path("src/b.mp3").constData());
        ::truncate(Path("src/c.mp3").constData(), 0);
    });
    ASSERT_EQ(Scan(Path("src"), {}, analysers).volume, 1);
    // sub is read before the files because folders come first, so d.mp3 is unaffected. b.mp3
    // vanished and is left out, while the emptied c.mp3 keeps a row with zero numbers. The volume
    // counts 5 = 4+1+0, one folder and three files.
    const Lines expected = {"1 DISC\\src 0 5 1 3 46000 -559038737", "2 sub 0 4 0 1 0 0",
                            "3 d.mp3 0 4 4410 2 1 3 4", "2 a.mp3 0 1 4410 2 1 3 1", "2 c.mp3 0 0 0 0 0 0 "};
    EXPECT_EQ(Outline(tree_, 1), expected);
}

TEST_F(ScanSourceTest, ASourceThatVanishesMidwayEndsTheScanWithWhatWasRead) {
    for (const char* folder : {"a", "b", "c"}) {
        WriteFakeAudio(Path("src/") + folder + "/1.mp3", "1");
        WriteFakeAudio(Path("src/") + folder + "/2.mp3", "2");
    }
    const auto analysers = test::FakeAnalysers([&](const QByteArray& path) {
        if (path.endsWith("/a/2.mp3")) QDir(QFile::decodeName(Path("src"))).removeRecursively();
    });
    const Scanned outcome = Scan(Path("src"), {}, analysers);
    ASSERT_EQ(outcome.volume, 1);
    EXPECT_EQ(outcome.files, 1);
    // Two places are recorded, the first being folder b with ENOENT.
    ASSERT_EQ(outcome.unreadable.size(), 2u);
    EXPECT_EQ(outcome.unreadable[0].path, Path("src/b"));
    EXPECT_EQ(outcome.unreadable[0].error, ENOENT);
}

TEST_F(ScanSourceTest, AFolderMovedDuringTheWalkDoesNotLoseTheRest) {
    WriteFakeAudio(Path("src/a/x/1.mp3"), "1");
    WriteFakeAudio(Path("src/a/z.mp3"), "2");
    WriteFakeAudio(Path("src/b/3.mp3"), "3");
    // Analysing 1.mp3 moves its folder from a to b: ".." no longer leads back into a.
    const auto analysers = test::FakeAnalysers([&](const QByteArray& path) {
        if (path.endsWith("/x/1.mp3")) ::rename(Path("src/a/x").constData(), Path("src/b/x").constData());
    });
    const Scanned outcome = Scan(Path("src"), {}, analysers);
    EXPECT_TRUE(outcome.unreadable.empty());
    const Lines expected = {"2 a 0 3 1 2 0 0",          "3 x 0 1 0 1 0 0", "4 1.mp3 0 1 4410 2 1 3 1",
                            "3 z.mp3 0 2 4410 2 1 3 2", "2 b 0 4 1 2 0 0", "3 x 0 1 0 1 0 0",
                            "4 1.mp3 0 1 4410 2 1 3 1", "3 3.mp3 0 3 4410 2 1 3 3"};
    // x is catalogued twice: under a, where it was when walked, and under b, which is read after
    // the move.
    const Lines outline = Outline(tree_, outcome.volume);
    EXPECT_EQ(Lines(outline.begin() + 1, outline.end()), expected);
}

// A chain of folders, each named `name`, `levels` deep below the folder at path, with a fake
// audio file at its bottom: made and removed through descriptors, as its paths are longer than
// the system takes.
class DeepChain {
public:
    DeepChain(const QByteArray& path, const char* name, int levels) : path_(path), name_(name), levels_(levels) {
        test::MakeFolders(path);
        // Each level is made and entered relative to the previous descriptor, so no path longer
        // than the system limit is ever used. A failed open leaves fd negative and ends the loop.
        int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < levels && fd >= 0; ++level) {
            ::mkdirat(fd, name, 0755);
            const int next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        const int file = ::openat(fd, "a.mp3", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // The chain counts as ready only when the whole two-byte content reached a.mp3.
        ready_ = file >= 0 && ::write(file, "7\n", 2) == 2;
        ::close(file);
        ::close(fd);
    }
    ~DeepChain() {
        // Walks down to the bottom by name, removes the file, then climbs through .. and removes
        // the folder just left at each level.
        int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < levels_ && fd >= 0; ++level) {
            const int next = ::openat(fd, name_, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        ::unlinkat(fd, "a.mp3", 0);
        for (int level = 0; level < levels_ && fd >= 0; ++level) {
            const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = parent;
            ::unlinkat(fd, name_, AT_REMOVEDIR);
        }
        ::close(fd);
    }
    bool Ready() const { return ready_; }

private:
    QByteArray path_;
    const char* name_;
    int levels_;
    bool ready_ = false;
};

TEST_F(ScanSourceTest, ATreeDeeperThanThePathLimitIsCatalogued) {
    constexpr int kLevels = 1000;  // 22 bytes a level: paths of 22 KB, five times the limit
    const DeepChain chain(Path("deep"), "a-folder-twenty-bytes", kLevels);
    ASSERT_TRUE(chain.Ready());
    // The walk is tried both without workers and with two.
    for (const int workers : {0, 2}) {
        ScanRequest request;
        request.workers = workers;
        const Scanned outcome = Scan(Path("deep"), request);
        EXPECT_TRUE(outcome.unreadable.empty());
        ASSERT_NE(outcome.volume, kNoPosition);
        EXPECT_EQ(outcome.files, 1);
        const Lines outline = Outline(tree_, outcome.volume);
        // One volume line, 1000 folder lines and the file, whose level 1002 is one below the
        // deepest folder at level 1001.
        ASSERT_EQ(outline.size(), 1u + kLevels + 1);
        EXPECT_EQ(outline.front(), "1 DISC\\deep 0 7 1000 1 46000 -559038737");
        EXPECT_EQ(outline.back(), "1002 a.mp3 0 7 4410 2 1 3 7");
    }
}

TEST_F(ScanSourceTest, AStoppedScanBuildsNothing) {
    tree_.Append(1, BuildVolumeRecord("Kept", {1, 1, 0, 1, 1, 1}));
    tree_.Append(2, BuildFileRecord("k.mp3", {1, 1, 4410, 2, 1, 3}, {}));
    const Lines before = Outline(tree_);
    for (const char* name : {"a/1.mp3", "a/2.mp3", "b/3.mp3", "c.mp3"})
        WriteFakeAudio(Path("src/") + name, "1");

    std::stop_source stop;
    int analysed = 0;
    const auto analysers = test::FakeAnalysers([&](const QByteArray&) {
        // The stop is asked for during the second analysis, and nothing more is analysed after it.
        if (++analysed == 2) stop.request_stop();
    });
    ScanRequest update;
    SetReplacedVolume(update, tree_, 1);
    const Scanned outcome = Scan(Path("src"), update, analysers, stop.get_token());
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(analysed, 2);
    // Even as an update of position 1, a stopped scan leaves the tree exactly as it was.
    EXPECT_EQ(outcome.volume, kNoPosition);
    EXPECT_EQ(Outline(tree_), before);
}

TEST_F(ScanSourceTest, ThePoolGivesExactlyTheTreeOfOneThread) {
    for (int folder = 0; folder < 12; ++folder) {
        for (int file = 0; file < 9; ++file) {
            // Folders f0 to f11 are spread over three top folders by folder % 3, and every fourth
            // file, starting at s0, is .ogg.
            const QByteArray name = QByteArray::number(folder % 3) + "/f" + QByteArray::number(folder) +
                                    "/s" + QByteArray::number(file) + (file % 4 == 0 ? ".ogg" : ".mp3");
            // In each folder, file 5 is bad and file 7 is skipped, so 8 of the 9 files are kept.
            const char* verdict = file == 5 ? "bad" : file == 7 ? "skip" : file % 2 ? "-7" : "13";
            WriteFakeAudio(Path("src/") + name, verdict, file);
        }
    }
    // Workers finish out of order: every third file takes longer.
    std::atomic<int> calls = 0;
    const auto analysers = test::FakeAnalysers([&](const QByteArray&) {
        if (++calls % 3 == 0) ::usleep(2000);
    });
    ASSERT_EQ(Scan(Path("src"), {}, analysers).volume, 1);
    const Lines oneThread = Outline(tree_, 1);
    // Pools of one and three workers, each appending a new volume, must produce lines identical to
    // those of the first scan.
    for (const int workers : {1, 3}) {
        ScanRequest pooled;
        pooled.workers = workers;
        const Scanned outcome = Scan(Path("src"), pooled, analysers);
        ASSERT_NE(outcome.volume, kNoPosition);
        EXPECT_EQ(Outline(tree_, outcome.volume), oneThread) << workers << " workers";
    }
    // One volume, 3 top folders, 12 folders and 12 × 8 kept files.
    EXPECT_EQ(oneThread.size(), 1u + 3 + 12 + 12 * 8);
}

}  // namespace
}  // namespace velmora
