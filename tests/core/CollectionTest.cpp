/*
 * Tests Collection, which owns a CollectionTree and opens, saves, backs up and imports it on disk.
 * Each outcome is reported as a CollectionResult (ok, message, path, error), and progress is shown
 * through a WaitObserver. The fixture gives each test a temporary folder and a clock it can set,
 * so the day stamped into the header is predictable. Checks cover exact file bytes, which entries
 * remain in the folder, the changed flag and current path after each call, and the order of wait
 * steps. They include saves that are killed mid-write or fail for lack of space or permission.
 */
#include "core/Collection.h"

#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "support/FileSystemTraps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velmora {
namespace {

using namespace std::string_literals;

// The day the fixture's clock returns. A new collection's header carries it, and every save stamps
// the clock's current value into the header.
constexpr int kDay = 45000;

// Returns "<missing>" instead of failing, so a comparison with expected content shows the absence
// plainly.
std::string ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

// An ASSERT inside a void helper only returns from the helper, so the calling test keeps running
// after a failed open.
void WriteAll(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), qint64(bytes.size()));
}

// Renders each node as its level in tabs followed by its raw text, the shape of a file line
// without its end, so trees compare as vectors.
std::vector<std::string> Texts(const CollectionTree& tree) {
    std::vector<std::string> texts;
    for (Position p = 0; p < tree.Count(); ++p) {
        texts.push_back(std::string(std::size_t(tree.Level(p)), '\t') + std::string(tree.Text(p)));
    }
    return texts;
}

// Starts from zeroed fields and lets RecordNumbers fill them from the record text.
RecordNumberFields Numbers(std::string_view text) {
    RecordNumberFields numbers{};
    RecordNumbers(text, numbers);
    return numbers;
}

// A volume with a folder, two files, marks and non-ASCII names.
void AddVolume(CollectionTree& tree, const std::string& name, int files) {
    // The volume's first two numbers scale with the file count, which makes the header totals
    // after a save easy to predict.
    const Position volume = tree.AppendChild(0, BuildVolumeRecord(name, {4700 * files, 293 * files, 1, files, 36526, -5}));
    const Position folder = tree.AppendChild(volume, Marked(BuildFolderRecord("Pop \xc3\xa9t\xc3\xa9", {4700, 293, 0, files})));
    for (int i = 0; i < files; ++i) {
        tree.AppendChild(folder, BuildFileRecord(std::to_string(i) + ".mp3", {4700, -293, 4410, 2, 1, 3},
                                                 {"Song", "Band \xe2\x82\xac", "", "3", "1999", "c"}));
    }
}

// Records each ShowWait as the pair of message numbers and each HideWait as (0, 0), so a test can
// compare the whole sequence and see that a shown wait was hidden.
class WaitRecorder : public WaitObserver {
public:
  void ShowWait(Msg title, Msg text) override { steps.emplace_back(int(title), int(text)); }
  void HideWait() override { steps.emplace_back(0, 0); }
  std::vector<std::pair<int, int>> steps;
};

class CollectionTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Lists files, folders and hidden entries sorted by name, so a leftover temporary or backup
    // shows up in the comparison.
    QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

    QTemporaryDir dir_;
    int today_ = kDay;
    // Declared after today_, so it is constructed after it. The lambda captures this and reads
    // today_ at each call, so a test can move the day between calls.
    Collection collection_{[this] { return today_; }};
};

// A fresh collection holds only a header stamped with today and counts as unchanged. Saving it
// writes that single line with CR LF, sets the current path and window title, and creates nothing
// else in the folder.
TEST_F(CollectionTest, NewCollectionSavesAsOneHeaderLine) {
    EXPECT_EQ(collection_.WindowTitle(), "Velmora");
    EXPECT_FALSE(collection_.CollectionChanged());
    EXPECT_EQ(collection_.Tree().Text(0), "\x01" "0\x02" "0\x03" "0\x04" "0\x05" "45000\x06");

    WaitRecorder wait;
    const CollectionResult saved = collection_.Save(Path("new.col"), false, &wait);
    EXPECT_TRUE(saved.ok);
    EXPECT_FALSE(saved.message);
    EXPECT_EQ(ReadAll(Path("new.col")), "\x01" "0\x02" "0\x03" "0\x04" "0\x05" "45000\x06\r\n");
    EXPECT_EQ(collection_.CurrentCollection(), Path("new.col"));
    EXPECT_EQ(collection_.WindowTitle(), "Velmora - " + Path("new.col"));
    // One wait is shown around the save and then hidden.
    EXPECT_EQ(wait.steps, (std::vector<std::pair<int, int>>{{78, 79}, {0, 0}}));
    EXPECT_EQ(Entries(), QStringList{"new.col"});
}

// Marks, non-ASCII names and negative numbers survive a save and an open. Saving again differs
// only in the header day, which comes from the reopening collection's clock.
TEST_F(CollectionTest, SavedOpenedAndSavedAgainIsIdenticalButForTheDay) {
    AddVolume(collection_.Tree(), "MYCD\\Music", 2);
    AddVolume(collection_.Tree(), "Other", 3);
    collection_.Tree().SetMarked(1, true);
    collection_.SetCollectionChanged();
    ASSERT_TRUE(collection_.Save(Path("a.col"), false).ok);
    EXPECT_FALSE(collection_.CollectionChanged());
    // Save recomputed the header. 23500 = 9400 + 14100 and 1465 = 586 + 879 are the sums of the
    // two volumes' first and second numbers, and kDay is the fixture's day.
    EXPECT_EQ(Numbers(collection_.Tree().Text(0)), (RecordNumberFields{23500, 1465, 2, 5, kDay, 0}));

    // This clock returns one day later, so the only byte change on the next save is in the header.
    Collection reopened([] { return kDay + 1; });
    WaitRecorder wait;
    const CollectionResult opened = reopened.Open(Path("a.col"), &wait);
    EXPECT_TRUE(opened.ok);
    EXPECT_FALSE(opened.message);
    // Opening keeps one title and shows three successive texts before it hides the wait.
    EXPECT_EQ(wait.steps, (std::vector<std::pair<int, int>>{{58, 59}, {58, 60}, {58, 61}, {0, 0}}));
    EXPECT_EQ(Texts(reopened.Tree()), Texts(collection_.Tree()));
    EXPECT_EQ(reopened.CurrentCollection(), Path("a.col"));
    EXPECT_FALSE(reopened.CollectionChanged());

    ASSERT_TRUE(reopened.Save(Path("b.col"), false).ok);
    std::string expected = ReadAll(Path("a.col"));
    // The first occurrence of 45000 is in the header line; the other records carry 36526 instead,
    // so only the header day is replaced.
    expected.replace(expected.find("45000"), 5, "45001");
    EXPECT_EQ(ReadAll(Path("b.col")), expected);
}

// Nothing that fails to look like a readable collection is opened. Each case fails with
// CannotOpenFile naming the path, hides any wait, and leaves the tree, the changed flag and the
// empty current path as they were.
TEST_F(CollectionTest, OpenRefusesWhatIsNoCollection) {
    AddVolume(collection_.Tree(), "Kept", 1);
    collection_.SetCollectionChanged();
    const std::vector<std::string> before = Texts(collection_.Tree());
    WriteAll(Path("tab.col"), "\t\x01" "0\x02" "0\x03" "0\x04" "0\x05" "1\x06\r\n");
    WriteAll(Path("blank.col"), " \x01" "0\x02\r\n");
    WriteAll(Path("empty.col"), "");
    WriteAll(Path("nul.col"), "\0\x01"s);
    QDir(dir_.path()).mkdir("folder.col");
    // Opening the FIFO must return instead of waiting for a writer, or this loop would never
    // finish.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.col")).constData(), 0600), 0);
    for (const QString name : {"missing.col", "tab.col", "blank.col", "empty.col", "nul.col", "folder.col", "fifo.col"}) {
        WaitRecorder wait;
        const CollectionResult result = collection_.Open(Path(name), &wait);
        EXPECT_FALSE(result.ok) << name.toStdString();
        EXPECT_EQ(result.message, Msg::CannotOpenFile);
        EXPECT_EQ(result.path, Path(name));
        EXPECT_EQ(result.MessageLine(), "Can not open the file: " + Path(name));
        EXPECT_EQ(wait.steps.back(), std::make_pair(0, 0));
        EXPECT_EQ(Texts(collection_.Tree()), before);
        EXPECT_TRUE(collection_.CollectionChanged());
        EXPECT_EQ(collection_.CurrentCollection(), "");
    }
}

// The line two levels below F ends reading. V and F are kept, the open still succeeds but reports
// FileNotValid, and the file becomes current with the tree counted as unchanged.
TEST_F(CollectionTest, OpenKeepsWhatWasReadBeforeAnInvalidLevel) {
    WriteAll(Path("bad.col"), "\x01" "1\x02\r\n\tV\x01\r\n\t\tF\x01\r\n\t\t\t\tdeep\r\n\t\tG\x01\r\n");
    const CollectionResult result = collection_.Open(Path("bad.col"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, Msg::FileNotValid);
    EXPECT_EQ(result.MessageLine(), "The file isn't valid: " + Path("bad.col"));
    EXPECT_EQ(Texts(collection_.Tree()), (std::vector<std::string>{"\x01" "1\x02", "\tV\x01", "\t\tF\x01"}));
    EXPECT_EQ(collection_.CurrentCollection(), Path("bad.col"));
    EXPECT_FALSE(collection_.CollectionChanged());

    // A second top-level line is dropped without complaint: ok with no message, unlike the level
    // jump above.
    WriteAll(Path("extra.col"), "\x01" "1\x02\n\tV\x01\nX\n\tW\n");
    const CollectionResult extra = collection_.Open(Path("extra.col"));
    EXPECT_TRUE(extra.ok);
    EXPECT_FALSE(extra.message);
    EXPECT_EQ(Texts(collection_.Tree()), (std::vector<std::string>{"\x01" "1\x02", "\tV\x01"}));
}

TEST_F(CollectionTest, BackupHoldsTheStateBeforeTheLastSave) {
    ASSERT_TRUE(collection_.Save(Path("x.col"), true).ok);
    EXPECT_EQ(Entries(), QStringList{"x.col"});  // nothing to back up yet
    const std::string first = ReadAll(Path("x.col"));
    // This mode is checked after the third save, whose file must still have 0640.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("x.col")).constData(), 0640), 0);

    AddVolume(collection_.Tree(), "V", 1);
    ASSERT_TRUE(collection_.Save(Path("x.col"), true).ok);
    const std::string second = ReadAll(Path("x.col"));
    EXPECT_NE(second, first);
    // Each backup holds the file's content from just before that save, so x.col~ lags one save
    // behind.
    EXPECT_EQ(ReadAll(Path("x.col~")), first);

    AddVolume(collection_.Tree(), "W", 1);
    const CollectionResult third = collection_.Save(Path("x.col"), true);
    EXPECT_TRUE(third.ok);
    EXPECT_FALSE(third.message);
    EXPECT_EQ(ReadAll(Path("x.col~")), second);
    EXPECT_EQ(Entries(), (QStringList{"x.col", "x.col~"}));
    struct stat saved;
    ASSERT_EQ(::stat(QFile::encodeName(Path("x.col")).constData(), &saved), 0);
    EXPECT_EQ(saved.st_mode & 0777, 0640u);

    // Without the option the old backup stays as it is.
    AddVolume(collection_.Tree(), "Z", 1);
    ASSERT_TRUE(collection_.Save(Path("x.col"), false).ok);
    EXPECT_EQ(ReadAll(Path("x.col~")), second);
}

// Here the backup fails but the save itself goes through. ok is true while the message is
// CannotSaveFile naming x.col~, the changed flag is cleared and the new content is on disk.
TEST_F(CollectionTest, SaveGoesOnWhenTheBackupCannotBeMade) {
    ASSERT_TRUE(collection_.Save(Path("x.col"), true).ok);
    // The child entry keeps x.col~ a non-empty folder, so a backup file cannot take its place.
    QDir(dir_.path()).mkpath("x.col~/occupied");  // a folder where the backup would go
    AddVolume(collection_.Tree(), "V", 1);
    collection_.SetCollectionChanged();
    const CollectionResult result = collection_.Save(Path("x.col"), true);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, Msg::CannotSaveFile);
    EXPECT_EQ(result.path, Path("x.col~"));
    EXPECT_FALSE(collection_.CollectionChanged());
    // The saved header holds the single volume's numbers and today's day.
    EXPECT_EQ(Numbers(std::string(ReadAll(Path("x.col")))), (RecordNumberFields{4700, 293, 1, 1, kDay, 0}));
    EXPECT_EQ(Entries(), (QStringList{"x.col", "x.col~"}));
}

// Saving to a symbolic link fails with ELOOP and the FileIsSymbolicLink text in the message line.
// The link and its target's bytes stay as they were.
TEST_F(CollectionTest, SavingNeverWritesThroughASymbolicLink) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("real"));
    ASSERT_TRUE(QFile::link(Path("real/target.col"), Path("link.col")));
    WriteAll(Path("real/target.col"), "old");
    const CollectionResult result = collection_.Save(Path("link.col"), false);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, ELOOP);
    EXPECT_TRUE(result.MessageLine().endsWith("link.col (" + MessageText(Msg::FileIsSymbolicLink) + ")"));
    EXPECT_TRUE(QFileInfo(Path("link.col")).isSymLink());
    EXPECT_EQ(ReadAll(Path("real/target.col")), "old");
}

// A failed save keeps the old file, its backup and CollectionChanged as they were.
class FailedSaveTest : public CollectionTest {
protected:
    // Puts known bytes in the file and its backup, so ExpectNothingLost can tell whether either
    // was touched, then marks the collection changed.
    void PrepareOldFiles(const QString& folder) {
        old_ = folder + "/x.col";
        WriteAll(old_, "old content");
        WriteAll(old_ + "~", "old backup");
        AddVolume(collection_.Tree(), "V", 2000);  // far more than 64 KiB once written
        collection_.SetCollectionChanged();
    }
    // A failed save must leave both old files byte for byte with no temporary beside them, the
    // changed flag still set and no current path.
    void ExpectNothingLost(const CollectionResult& result) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, Msg::CannotSaveFile);
        EXPECT_EQ(result.path, old_);
        EXPECT_EQ(ReadAll(old_), "old content");
        EXPECT_EQ(ReadAll(old_ + "~"), "old backup");
        EXPECT_EQ(QDir(QFileInfo(old_).path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"x.col", "x.col~"}));
        EXPECT_TRUE(collection_.CollectionChanged());
        EXPECT_EQ(collection_.CurrentCollection(), "");
    }
    QString old_;
};

// The target folder does not exist. No old files are prepared, so only the result and current path
// are checked.
TEST_F(FailedSaveTest, FolderGone) {
    const CollectionResult result = collection_.Save(Path("gone/x.col"), true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, Msg::CannotSaveFile);
    EXPECT_EQ(result.path, Path("gone/x.col"));
    EXPECT_EQ(collection_.CurrentCollection(), "");
}

TEST_F(FailedSaveTest, ReadOnlyFolder) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("locked"));
    PrepareOldFiles(Path("locked"));
    // The folder is made unwritable only after the old files are in it. The test is skipped where
    // that cannot be arranged.
    test::ImmutableFolder locked(Path("locked"));
    if (!locked.Ready()) GTEST_SKIP() << "cannot make a folder read-only here: " << locked.Why().toStdString();
    WaitRecorder wait;
    ExpectNothingLost(collection_.Save(old_, true, &wait));
}

TEST_F(FailedSaveTest, DiskFull) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("tiny"));
    // A tiny file system on the folder makes the write run out of space partway. The old files
    // must survive, and the wait must still be hidden.
    test::TinyFileSystem tiny(Path("tiny"), 64);
    if (!tiny.Ready()) GTEST_SKIP() << "no tiny file system here: " << tiny.Why().toStdString();
    PrepareOldFiles(Path("tiny"));
    WaitRecorder wait;
    ExpectNothingLost(collection_.Save(old_, true, &wait));
    EXPECT_EQ(wait.steps.back(), std::make_pair(0, 0));
}

// Saves killed at random moments, with the backup on: the file is always whole (the old content
// or the new), and once the next save has run nothing but the file and its backup remain.
TEST_F(CollectionTest, KilledSavesLeaveNoTemporaryFiles) {
    // 400 volumes of 50 files each make a save long enough for a kill to land in the middle of it.
    for (int i = 0; i < 400; ++i) AddVolume(collection_.Tree(), "Volume " + std::to_string(i), 50);
    const QString file = Path("x.col");
    ASSERT_TRUE(collection_.Save(file, true).ok);
    for (int kill = 0; kill < 40; ++kill) {
        // The child saves in an endless loop until SIGKILL. fork copies the process, so the child
        // writes the same tree the parent holds.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) collection_.Save(file, true);
        }
        ::usleep(useconds_t(2000 + 1500 * kill % 40000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // A fresh collection must open the file with no error or message and the same node count,
        // whenever the save was killed.
        Collection reopened;
        const CollectionResult opened = reopened.Open(file);
        ASSERT_TRUE(opened.ok && !opened.message) << "after kill " << kill;
        ASSERT_EQ(reopened.Tree().Count(), collection_.Tree().Count());
    }
    // One more save in the parent clears any temporaries the killed children left, leaving only
    // the file and its backup.
    ASSERT_TRUE(collection_.Save(file, true).ok);
    EXPECT_EQ(Entries(), (QStringList{"x.col", "x.col~"}));
}

// A temporary left by a writer that is gone goes at the next save; one whose writer still holds
// it stays.
TEST_F(CollectionTest, StaleTemporariesGoAtTheNextSaveLiveOnesStay) {
    ASSERT_TRUE(collection_.Save(Path("x.col"), false).ok);
    WriteAll(Path("x.col.velmora-Stale1"), "old");
    WriteAll(Path("x.col.velmora-Alive1"), "busy");
    WriteAll(Path("y.col.velmora-Other1"), "another file's");
    // The parent takes an exclusive flock on one temporary, forks, then closes its own descriptor.
    // The lock stays with the child's copy.
    const int alive = ::open(QFile::encodeName(Path("x.col.velmora-Alive1")).constData(), O_RDONLY);
    ASSERT_GE(alive, 0);
    ASSERT_EQ(::flock(alive, LOCK_EX), 0);
    // flock locks belong to the open file: a child holds it, as another writer would.
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::pause();
        ::_exit(0);
    }
    ::close(alive);
    ASSERT_TRUE(collection_.Save(Path("x.col"), false).ok);
    // The save removes only the unlocked temporary for x.col. The locked one, and the one named
    // for y.col, remain.
    EXPECT_EQ(Entries(), (QStringList{"x.col", "x.col.velmora-Alive1", "y.col.velmora-Other1"}));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // Once the holder is dead its lock is gone, so the next save removes that temporary too.
    ASSERT_TRUE(collection_.Save(Path("x.col"), false).ok);
    EXPECT_EQ(Entries(), (QStringList{"x.col", "y.col.velmora-Other1"}));
}

// Importing a saved file into the same collection appends copies of its volumes after the existing
// ones. It adds the file's header numbers to the current header and stamps the new day. The
// current path is kept, and the collection becomes changed.
TEST_F(CollectionTest, ImportingACollectionIntoItselfDoublesIt) {
    AddVolume(collection_.Tree(), "A", 2);
    AddVolume(collection_.Tree(), "B", 1);
    ASSERT_TRUE(collection_.Save(Path("self.col"), false).ok);
    const std::vector<std::string> saved = Texts(collection_.Tree());
    today_ = kDay + 7;

    WaitRecorder wait;
    const CollectionResult result = collection_.Import(Path("self.col"), &wait);
    EXPECT_TRUE(result.ok);
    // Import shows its own title with five texts; the last two texts also appear when opening.
    EXPECT_EQ(wait.steps, (std::vector<std::pair<int, int>>{
                              {115, 116}, {115, 117}, {115, 118}, {115, 60}, {115, 61}, {0, 0}}));
    EXPECT_TRUE(collection_.CollectionChanged());
    EXPECT_EQ(collection_.CurrentCollection(), Path("self.col"));

    std::vector<std::string> doubled = saved;
    // begin() + 1 skips the imported header, so only its volumes are appended.
    doubled.insert(doubled.end(), saved.begin() + 1, saved.end());
    // 14100 (9400 + 4700) and 879 (586 + 293) are the header after the save, doubled by the
    // import, and the day is the moved clock's.
    doubled[0] = BuildHeaderRecord({2 * 14100, 2 * 879, 4, 6, kDay + 7});
    EXPECT_EQ(Texts(collection_.Tree()), doubled);
}

TEST_F(CollectionTest, ImportsALegacyFile) {
    // A semicolon-separated legacy file. The expected tree is built with the same record builders,
    // so only their arguments need to match.
    WriteAll(Path("old.vlm"), "CD\r\n\tsong.mp3\r\n10;20;0;1;1;36000\r\n10;20;0;1;1;36000\r\n4700;293;-1;441;1;13\r\nEND\r\n");
    WaitRecorder wait;
    EXPECT_TRUE(collection_.Import(Path("old.vlm"), &wait).ok);
    // The second wait step differs from the self-import above, which shows that the file was read
    // as legacy rather than as a collection.
    EXPECT_EQ(wait.steps.at(1), std::make_pair(115, 151));
    EXPECT_EQ(Texts(collection_.Tree()),
              (std::vector<std::string>{BuildHeaderRecord({10, 20, 1, 1, kDay}),
                                        "\t" + BuildVolumeRecord("CD", {10, 20, 1, 1, 36000, 0}),
                                        "\t\t" + BuildFileRecord("song.mp3", {4700, -293, 4410, 2, 1, 3}, {})}));
}

TEST_F(CollectionTest, FailedImportChangesNothing) {
    AddVolume(collection_.Tree(), "Kept", 1);
    const std::vector<std::string> before = Texts(collection_.Tree());
    WriteAll(Path("tab.col"), "\t\x01" "0\x02\r\n");
    WriteAll(Path("short.vlm"), "CD\r\n\tsong.mp3\r\n1;1\r\n1;1\r\n");
    WriteAll(Path("word.vlm"), "CD\r\n1;1\r\n1;x\r\nEND\r\n");
    // Missing, non-collection, too-short and non-numeric legacy input all fail with the import
    // message. The tree and the unchanged flag stay as before.
    for (const QString name : {"missing.col", "tab.col", "short.vlm", "word.vlm"}) {
        WaitRecorder wait;
        const CollectionResult result = collection_.Import(Path(name), &wait);
        EXPECT_FALSE(result.ok) << name.toStdString();
        EXPECT_EQ(result.MessageLine(), "Can not import from the file: " + Path(name));
        // Some failures happen before any wait is shown, so an empty sequence also passes.
        EXPECT_TRUE(wait.steps.empty() || wait.steps.back() == std::make_pair(0, 0));
        EXPECT_EQ(Texts(collection_.Tree()), before);
        EXPECT_FALSE(collection_.CollectionChanged());
    }
}

// A damaged import keeps the nodes read before the level jump and appends them. It is ok but
// reports FileNotValid, and it marks the collection changed.
TEST_F(CollectionTest, ImportOfADamagedFileKeepsTheNodesBeforeTheBadLine) {
    AddVolume(collection_.Tree(), "Kept", 1);
    const std::vector<std::string> before = Texts(collection_.Tree());
    const std::string volume = BuildVolumeRecord("V", {10, 20, 1, 1, 36000, 7});
    const std::string file = BuildFileRecord("a.mp3", {10, 20, 4410, 2, 1, 3}, {});
    WriteAll(Path("deep.col"), BuildHeaderRecord({10, 20, 1, 1, 36000}) + "\r\n\t" + volume + "\r\n\t\t" + file +
                                   "\r\n\t\t\t\tdeep\r\n\t\tlost.mp3\r\n");
    WaitRecorder wait;
    const CollectionResult result = collection_.Import(Path("deep.col"), &wait);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.MessageLine(), "The file isn't valid: " + Path("deep.col"));
    std::vector<std::string> expected = before;
    expected[0] = BuildHeaderRecord({10, 20, 1, 1, kDay});  // AddVolume leaves the header at 0
    expected.push_back("\t" + volume);
    expected.push_back("\t\t" + file);
    EXPECT_EQ(Texts(collection_.Tree()), expected);
    EXPECT_TRUE(collection_.CollectionChanged());
}

// The path goes to the front once, replacing an entry that differs only in case, and empty entries
// count as entries. With five entries a new path pushes the last one out, while an empty list just
// gains the path.
TEST(ReopenListTest, PutsThePathFirstOnce) {
    struct Case {
        QStringList entries;
        QString path;
        QStringList expected;
    };
    const Case cases[] = {
        {{"a", "b", "c", "d", "e"}, "f", {"f", "a", "b", "c", "d"}},
        {{"a", "b", "c", "d", "e"}, "c", {"c", "a", "b", "d", "e"}},
        {{"a", "B", "c", "d", "e"}, "b", {"b", "a", "c", "d", "e"}},
        {{"", "a", "", "b", ""}, "c", {"c", "", "a", "", "b"}},
        {{"a", "", "", "", ""}, "a", {"a", "", "", "", ""}},
        {{}, "a", {"a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(UpdatedReopenList(c.entries, c.path), c.expected) << c.path.toStdString();
}

}  // namespace
}  // namespace velmora
