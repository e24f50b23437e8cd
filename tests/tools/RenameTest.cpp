// The file renamer's engine on real MPEG files in temporary folders: names built from tags,
// renames that never replace or leave the folder, and restoring through the journal.
#include "audio/Id3v1.h"
#include "tools/FolderRenamer.h"
#include "tools/NameBuilder.h"
#include "tools/TagFields.h"
#include "support/Id3v2Tags.h"
#include "support/MpegStream.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

// Tag text for AddFile to write as an ID3v1 tag; track is text so that cases like "3/12" can be
// given, and std::stoi keeps only its leading number (3), while an empty track writes 0.
struct Tag {
    std::string title, artist, track;
};

// Each test gets its own temporary directory, with the renamed files in its "music" subfolder and
// the journal beside that folder, so the journal never appears among the files being renamed.
class RenameTest : public testing::Test {
protected:
    // Paths are kept as encoded bytes so that they reach the POSIX calls unchanged, including
    // names that are not valid UTF-8.
    QByteArray Folder() const { return QFile::encodeName(dir_.path()) + "/music"; }
    QByteArray JournalPath() const { return QFile::encodeName(dir_.path()) + "/rename.jnl"; }

    // A copy of a real MPEG file without tags, with an ID3v1 tag when one is given.
    void AddFile(const QByteArray& name, const std::optional<Tag>& tag = std::nullopt) {
        // mkpath is repeated for every file because a test may remove the whole folder between
        // cases and then add files again.
        QDir().mkpath(QFile::decodeName(Folder()));
        const QByteArray path = Folder() + '/' + name;
        QFile source(test::TestDataPath("mpeg/cbr40_stereo_32k.mp3"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        // fopen takes the raw byte path, so a name such as the Latin-1 one with a tab is created
        // exactly as given.
        FILE* out = std::fopen(path.constData(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out);
        std::fclose(out);
        if (!tag) return;
        TID3v1Tag id3;
        id3.SetField(TID3v1Tag::kTitle, tag->title);
        id3.SetField(TID3v1Tag::kArtist, tag->artist);
        // A missing track is written as 0, which the tag treats as no track; the renamer then uses
        // the file's position instead.
        id3.SetTrack(tag->track.empty() ? 0 : std::stoi(tag->track));
        ASSERT_TRUE(id3.SaveToFile(path));
    }

    // lstat rather than stat, so a symbolic link counts by its own presence and not by whether its
    // target exists.
    bool Exists(const QByteArray& name) const {
        struct stat status {};
        return ::lstat((Folder() + '/' + name).constData(), &status) == 0;
    }

    // The names in the renamer's entry order; the expected lists in the tests show this as the
    // sorted listing, for example "04.mp3" before "a.mp3".
    std::vector<QByteArray> Names(const FolderRenamer& renamer) const {
        std::vector<QByteArray> names;
        for (const RenameEntry& entry : renamer.Entries()) names.push_back(entry.name);
        return names;
    }

    // The names in the folder, sorted.
    QStringList OnDisk() const { return QDir(QFile::decodeName(Folder())).entryList(QDir::Files | QDir::System, QDir::Name); }

    // A missing or unreadable journal reads as empty, so "nothing recorded" and "no journal yet"
    // compare the same.
    QByteArray Journal() const {
        QFile file(QFile::decodeName(JournalPath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // WriteOnly truncates, so the given bytes replace the whole journal; tests use this to plant
    // hand-written or torn records.
    void WriteJournal(const QByteArray& bytes) const {
        QFile file(QFile::decodeName(JournalPath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs work on the folder's renamer in a child process, as another run of the program would;
    // the child exits with what work returns.
    pid_t InChild(const std::function<int(FolderRenamer&)>& work) const {
        // The parent gets the child's pid, or -1 if fork fails, and returns at once; only the
        // child goes on to build its own journal and renamer, sharing nothing in memory with the
        // parent.
        const pid_t child = ::fork();
        if (child != 0) return child;
        RenameJournal journal(QFile::decodeName(JournalPath()));
        FolderRenamer renamer(journal, 1);
        // The child exits through _exit, so no destructors or exit handlers run in it and its copy
        // of the fixture cannot remove the temporary directory that the parent still uses.
        renamer.Load(Folder());
        ::_exit(work(renamer));
    }

    // Waits for a child that must have been killed (kill -9 in the middle of its work).
    static void ExpectKilled(pid_t child) {
        // waitpid must return this child, and the status must show death by SIGKILL rather than a
        // normal exit, which proves the kill came in the middle of the work.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    // The initial names of the folder's files that the journal knows, as a new run finds them.
    std::vector<QByteArray> InitialNames() const {
        // A fresh journal object and renamer stand for a new run; only entries marked changed
        // contribute their initial name, so unchanged files are absent from the result.
        RenameJournal journal(QFile::decodeName(JournalPath()));
        FolderRenamer renamer(journal, 1);
        renamer.Load(Folder());
        std::vector<QByteArray> names;
        for (const RenameEntry& entry : renamer.Entries()) {
            if (entry.Changed()) names.push_back(entry.initialName);
        }
        return names;
    }

    // Indexes 0 to n-1 of the loaded entries, used to pass the whole folder to a batch call.
    static std::vector<std::size_t> All(const FolderRenamer& renamer) {
        std::vector<std::size_t> all(renamer.Entries().size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        return all;
    }

    // Renames (or, with an empty pattern, restores) every file of the folder in one batch, as a
    // new run of the program would; the outcomes heard.
    std::vector<RenameOutcome> RenameAll(std::string_view pattern) const {
        RenameJournal journal(QFile::decodeName(JournalPath()));
        FolderRenamer renamer(journal, 1);
        std::vector<RenameOutcome> outcomes;
        // If the folder cannot be loaded, the outcome list stays empty, so any comparison with an
        // expected list fails.
        if (renamer.Load(Folder()) != 0) return outcomes;
        // The listener records each outcome and returns true, so the batch always runs to its end.
        const RenameProgress hear = [&](std::size_t, const RenameResult& result) {
            outcomes.push_back(result.outcome);
            return true;
        };
        // An empty pattern means restore, and only changed entries are passed; after a killed
        // restore that left 7 of 10 files renamed, this yields exactly 7 outcomes.
        if (pattern.empty()) {
            std::vector<std::size_t> changed;
            for (std::size_t i = 0; i < renamer.Entries().size(); ++i) {
                if (renamer.Entries()[i].Changed()) changed.push_back(i);
            }
            renamer.Restore(changed, hear);
        } else {
            renamer.RenameByPattern(All(renamer), pattern, {}, hear);
        }
        return outcomes;
    }

    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST(NameBuilderTest, PatternsAndTheDefaultTable) {
    // From the expected names, the fields are title "T?", artist "A/B", album "Al", track "03",
    // year "1999" and comment "c", reached as %01 to %06.
    const RecordTextFields texts{"T?", "A/B", "Al", "03", "1999", "c"};
    const auto table = DefaultReplacementTable();
    struct Case {
        const char* pattern;
        QByteArray current;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"%04 - %02 - %01", "x.mp3", "03 - AB - T.mp3"},
        {"%07 %0 %1 %03%0", "x.mp3", "%07 %0 %1 Al%0.mp3"},
        {"%05", "noext", "1999"},
        {"%01", ".hidden", "T.hidden"},
        {"  %06  ", "x.MP3", "c.MP3"},
    };
    // The default table drops '?' and '/' ("T?" gives "T", "A/B" gives "AB"); %07, %0 and %1 stay
    // as literal text; the extension comes from the current name, with ".hidden" counting as one
    // and "noext" having none; surrounding spaces are trimmed and ".MP3" keeps its case.
    for (const Case& c : cases) {
        EXPECT_EQ(BuildFileName(c.current, texts, c.pattern, table), c.expected) << c.pattern;
    }
    // Only %01 to %06 count as fields; %07, %0, %1 and a lone % do not.
    EXPECT_TRUE(PatternHasField("x%06"));
    EXPECT_FALSE(PatternHasField("%07 %0 %1 %"));
}

TEST(NameBuilderTest, NamesThatWouldLeaveTheFolderOrBeEmptyAreRefused) {
    // With an empty table no character is replaced, so a '/' from the tag reaches the name check
    // as it is.
    const ReplacementTable none;
    for (const std::string& artist : {std::string("AC/DC"), std::string(".."), std::string("."), std::string(),
                                      std::string("   "), std::string("a\0b", 3)}) {
        // With current name "x" there is no extension to add, so a slash, ".", "..", an empty or
        // all-space stem, or an embedded NUL each leave no usable name and give nullopt.
        EXPECT_EQ(BuildFileName("x", RecordTextFields{"", artist}, "%02", none), std::nullopt) << artist;
    }
    // With an extension, ".." as the stem is a plain name ("...mp3").
    EXPECT_EQ(BuildFileName("x.mp3", RecordTextFields{"", ".."}, "%02", none), QByteArray("...mp3"));
    // A slash is refused even when an extension follows it.
    EXPECT_EQ(BuildFileName("x.mp3", RecordTextFields{"", "AC/DC"}, "%02", none), std::nullopt);
}

TEST_F(RenameTest, RenamesByPatternAndNeverReplacesOrLeavesTheFolder) {
    AddFile("a.mp3", Tag{"Song", "Band", "3/12"});  // the ID3v1 track is 3
    AddFile("b.mp3", Tag{"Other", "Band", "4"});
    AddFile("c.mp3", Tag{"Hit", "AC/DC", "5"});
    AddFile("d.mp3");                                 // no tag: the fourth in the listing
    AddFile("04.mp3", Tag{"Taken", "", ""});          // already holds d's new name
    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer renamer(journal, 1);
    ASSERT_EQ(renamer.Load(Folder()), 0);
    // Indexes follow this sorted order: 0 is "04.mp3", 1 is a, 2 is b, 3 is c, 4 is d.
    ASSERT_EQ(Names(renamer), (std::vector<QByteArray>{"04.mp3", "a.mp3", "b.mp3", "c.mp3", "d.mp3"}));

    const ReplacementTable none;
    // a has track 3 and title Song, so "%04 %01" gives "03" plus " Song" plus the kept ".mp3".
    EXPECT_EQ(renamer.RenameByPattern(1, "%04 %01", none).newName, "03 Song.mp3");
    // c's artist "AC/DC" contains a slash and the table is empty, so the name is refused before
    // any rename is tried.
    const RenameResult slash = renamer.RenameByPattern(3, "%02", none);
    EXPECT_EQ(slash.outcome, RenameOutcome::kRefused);
    // d has no tag, so %01 is empty and "05 " is trimmed to "05" before ".mp3" is added.
    const RenameResult taken = renamer.RenameByPattern(4, "%04 %01", none);  // "05" is its position
    EXPECT_EQ(taken.newName, "05.mp3");
    EXPECT_EQ(taken.outcome, RenameOutcome::kRenamed);
    // Renaming b onto an existing name fails with EEXIST instead of replacing the other file.
    const RenameResult exists = renamer.RenameTo(2, "04.mp3");
    EXPECT_EQ(exists.outcome, RenameOutcome::kFailed);
    EXPECT_EQ(exists.error, EEXIST);
    // Asking again for the name a already has is reported as unchanged, not as a second rename.
    EXPECT_EQ(renamer.RenameByPattern(1, "%04 %01", none).outcome, RenameOutcome::kUnchanged);

    EXPECT_TRUE(Exists("03 Song.mp3") && Exists("b.mp3") && Exists("c.mp3") && Exists("05.mp3") && Exists("04.mp3"));
    // Still five files: the refused and failed renames neither removed nor overwrote anything.
    EXPECT_EQ(QDir(QFile::decodeName(Folder())).entryList(QDir::Files).size(), 5);
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(Folder()) + "/AC"));
    // Only a and d count as changed; the refused c and the failed b do not.
    EXPECT_EQ(renamer.ChangedCount(), 2);
}

TEST_F(RenameTest, RestoresAfterReopeningAndCarriesNamesAsBytes) {
    // The byte 0xE9 on its own is not valid UTF-8, so this name only survives if the journal and
    // renamer carry it as bytes.
    const QByteArray latin1Name = "a Caf\xE9\t1.mp3";  // not UTF-8, with a tab
    AddFile(latin1Name, Tag{"Coffee", "", "1"});
    AddFile("b.mp3", Tag{"Tea", "", "2"});
    {
        RenameJournal journal(QFile::decodeName(JournalPath()));
        FolderRenamer renamer(journal, 1);
        ASSERT_EQ(renamer.Load(Folder()), 0);
        // Entry 0 is the Latin-1 file (it sorts before "b.mp3") and becomes "01 Coffee.mp3"; entry
        // 1 becomes "02 Tea.mp3".
        for (std::size_t i = 0; i < 2; ++i) {
            ASSERT_EQ(renamer.RenameByPattern(i, "%04 %01", {}).outcome, RenameOutcome::kRenamed);
        }
        ASSERT_EQ(renamer.RenameTo(0, "first again.mp3").outcome, RenameOutcome::kRenamed);  // renamed twice
        ASSERT_EQ(renamer.RenameTo(1, "b.mp3").outcome, RenameOutcome::kRenamed);  // back by hand: no mark
        // Renamed back to its own initial name, b no longer counts as changed, so only the Latin-1
        // file does.
        EXPECT_EQ(renamer.ChangedCount(), 1);
    }
    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer reopened(journal, 1);
    ASSERT_EQ(reopened.Load(Folder()), 0);
    // Reopened, the entries are sorted again: "b.mp3" comes before "first again.mp3".
    ASSERT_EQ(Names(reopened), (std::vector<QByteArray>{"b.mp3", "first again.mp3"}));
    EXPECT_EQ(reopened.ChangedCount(), 1);
    EXPECT_FALSE(reopened.Entries()[0].Changed());
    // After two renames the journal still gives the name from before the first, byte for byte.
    EXPECT_EQ(reopened.Entries()[1].initialName, latin1Name);
    EXPECT_EQ(reopened.Restore(1).outcome, RenameOutcome::kRenamed);
    EXPECT_TRUE(Exists(latin1Name));
    EXPECT_EQ(reopened.ChangedCount(), 0);

    // A third renamer on the same journal sees the restore as recorded: nothing is left to give
    // back.
    FolderRenamer again(journal, 1);
    ASSERT_EQ(again.Load(Folder()), 0);
    EXPECT_EQ(again.ChangedCount(), 0);
}

TEST_F(RenameTest, AFileReplacedSinceItsRenameIsNotRestored) {
    AddFile("a.mp3", Tag{"Song", "", "1"});
    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer renamer(journal, 1);
    ASSERT_EQ(renamer.Load(Folder()), 0);
    ASSERT_EQ(renamer.RenameByPattern(0, "%01", {}).outcome, RenameOutcome::kRenamed);
    // The file is moved away behind the renamer's back, so the journal still names "Song.mp3".
    ASSERT_EQ(::rename((Folder() + "/Song.mp3").constData(), (Folder() + "/moved.mp3").constData()), 0);
    AddFile("Song.mp3");  // another file at the name
    FolderRenamer reopened(journal, 1);
    ASSERT_EQ(reopened.Load(Folder()), 0);
    // The new file at "Song.mp3" is a different file from the one renamed, so it is not offered
    // for restore.
    EXPECT_EQ(reopened.ChangedCount(), 0);
}

TEST_F(RenameTest, AnUnconfirmedRenameCountsWhenTheDiskShowsIt) {
    AddFile("a.mp3", Tag{"Song", "", "1"});
    struct stat status {};
    ASSERT_EQ(::lstat((Folder() + "/a.mp3").constData(), &status), 0);
    // A journal whose writer died between the record and its outcome, after renaming.
    const QByteArray inode = QByteArray::number(quint64(status.st_ino));
    // Two records with no outcome lines: a to b, then b to c; only the first is then made on disk.
    WriteJournal("R\t1.1.1\t" + inode + '\t' + Folder() + "\ta.mp3\tb.mp3\n" +  //
                 "R\t1.1.2\t" + inode + '\t' + Folder() + "\tb.mp3\tc.mp3\n");
    ASSERT_EQ(::rename((Folder() + "/a.mp3").constData(), (Folder() + "/b.mp3").constData()), 0);
    // The disk shows b.mp3 with the recorded inode, so the first record counts and a.mp3 is the
    // initial name; c.mp3 does not exist, so the second record is not claimed.
    EXPECT_EQ(InitialNames(), std::vector<QByteArray>{"a.mp3"});
}

TEST_F(RenameTest, AKilledBatchLosesNoRenameAndClaimsNoneThatDidNotHappen) {
    // The title of each file is its stem, so "%01 x" turns "f0.mp3" into "f0 x.mp3".
    for (const char* name : {"f0", "f1", "f2", "f3"}) AddFile(QByteArray(name) + ".mp3", Tag{name, "", ""});
    const QString journalPath = QFile::decodeName(JournalPath());
    // kill -9 right after the second rename of a batch of four: its records are on disk, its
    // outcomes are not.
    ExpectKilled(InChild([](FolderRenamer& renamer) {
        renamer.RenameByPattern({0, 1, 2, 3}, "%01 x", {}, [](std::size_t index, const RenameResult&) {
            // The listener runs after a rename is made, so dying at index 1 leaves f0 and f1
            // renamed and f2 and f3 untouched.
            if (index == 1) ::raise(SIGKILL);
            return true;
        });
        return 0;
    }));

    RenameJournal journal(journalPath);
    FolderRenamer reopened(journal, 1);
    ASSERT_EQ(reopened.Load(Folder()), 0);
    // The two renames made before the kill are found on disk and in the journal, and the two never
    // started are not claimed.
    ASSERT_EQ(Names(reopened), (std::vector<QByteArray>{"f0 x.mp3", "f1 x.mp3", "f2.mp3", "f3.mp3"}));
    EXPECT_EQ(reopened.Entries()[0].initialName, "f0.mp3");
    EXPECT_EQ(reopened.Entries()[1].initialName, "f1.mp3");
    EXPECT_EQ(reopened.ChangedCount(), 2);

    // Renamed again, the file still knows the name it had before the killed batch.
    ASSERT_EQ(reopened.RenameTo(0, "again.mp3").outcome, RenameOutcome::kRenamed);
    FolderRenamer later(journal, 1);
    ASSERT_EQ(later.Load(Folder()), 0);
    ASSERT_EQ(Names(later), (std::vector<QByteArray>{"again.mp3", "f1 x.mp3", "f2.mp3", "f3.mp3"}));
    EXPECT_EQ(later.Entries()[0].initialName, "f0.mp3");
    // Only renamed outcomes are collected, so the untouched f2 and f3 add nothing.
    std::vector<QByteArray> restored;
    later.Restore({0, 1, 2, 3}, [&](std::size_t, const RenameResult& result) {
        if (result.outcome == RenameOutcome::kRenamed) restored.push_back(result.newName);
        return true;
    });
    // The restore gives back exactly the names from before the killed batch and reports no more.
    EXPECT_EQ(restored, (std::vector<QByteArray>{"f0.mp3", "f1.mp3"}));
    EXPECT_TRUE(Exists("f0.mp3") && Exists("f1.mp3") && Exists("f2.mp3") && Exists("f3.mp3"));
}

TEST_F(RenameTest, ABatchStopsWhereItsListenerSaysSo) {
    AddFile("a.mp3", Tag{"Song", "", ""});
    // After a becomes "Song.mp3", b's new name would be the same, so b's rename fails on the
    // existing name.
    AddFile("b.mp3", Tag{"Song", "", ""});  // its new name is taken by then
    AddFile("c.mp3", Tag{"Other", "", ""});
    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer renamer(journal, 1);
    ASSERT_EQ(renamer.Load(Folder()), 0);
    std::vector<RenameOutcome> heard;
    // The listener returns false on the first outcome that is not a rename, which stops the batch
    // before c.
    renamer.RenameByPattern({0, 1, 2}, "%01", {}, [&](std::size_t, const RenameResult& result) {
        heard.push_back(result.outcome);
        return result.outcome == RenameOutcome::kRenamed;  // Cancel on the first failure
    });
    EXPECT_EQ(heard, (std::vector<RenameOutcome>{RenameOutcome::kRenamed, RenameOutcome::kFailed}));
    // c.mp3 was never tried and b.mp3 was not replaced.
    EXPECT_TRUE(Exists("Song.mp3") && Exists("b.mp3") && Exists("c.mp3"));
    FolderRenamer reopened(journal, 1);
    ASSERT_EQ(reopened.Load(Folder()), 0);
    EXPECT_EQ(reopened.ChangedCount(), 1);  // the rename never made is not claimed
}

TEST_F(RenameTest, CaseOnlyChangesDoNothingAndTypedNamesKeepTheExtension) {
    AddFile("Song.MP3", Tag{"song", "", ""});
    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer renamer(journal, 1);
    ASSERT_EQ(renamer.Load(Folder()), 0);
    // The new name "song.MP3" differs from "Song.MP3" only in case, and that is reported as
    // unchanged with no rename.
    EXPECT_EQ(renamer.RenameByPattern(0, "%01", {}).outcome, RenameOutcome::kUnchanged);
    // A typed name without the old extension gets it added ("new name.txt" becomes "new
    // name.txt.mp3"), while "b.MP3" already has it in another case and is left as typed.
    EXPECT_EQ(TypedFileName("a.mp3", "new name.txt"), "new name.txt.mp3");
    EXPECT_EQ(TypedFileName("a.mp3", "b.MP3"), "b.MP3");
    // A typed name with a path leading out of the folder is refused, and the file keeps its name.
    EXPECT_EQ(renamer.RenameTo(0, "../x.mp3").outcome, RenameOutcome::kRefused);
    EXPECT_TRUE(Exists("Song.MP3"));
}

TEST_F(RenameTest, RenamesAndDeletesChangeNamesOnlyNeverModesOrLinkTargets) {
    const QByteArray outside = QFile::encodeName(dir_.path()) + "/outside";
    ASSERT_EQ(::mkdir(outside.constData(), 0755), 0);
    AddFile("c.mp3");
    // Each pass moves the current c.mp3 out under a new name and creates a fresh c.mp3, so two
    // plain files end up outside and one stays in the folder.
    for (const char* name : {"read-only.mp3", "writable.mp3"}) {
        ASSERT_EQ(::rename((Folder() + "/c.mp3").constData(), (outside + '/' + name).constData()), 0);
        AddFile("c.mp3");
    }
    ASSERT_EQ(::chmod((outside + "/read-only.mp3").constData(), 0444), 0);
    ASSERT_EQ(::chmod((Folder() + "/c.mp3").constData(), 0444), 0);
    // a.mp3 and b.mp3 are links in the folder, pointing to the read-only and the writable file
    // outside it.
    ASSERT_EQ(::symlink((outside + "/read-only.mp3").constData(), (Folder() + "/a.mp3").constData()), 0);
    ASSERT_EQ(::symlink((outside + "/writable.mp3").constData(), (Folder() + "/b.mp3").constData()), 0);
    // lstat gives a link's own mode, so the modes of link targets are checked at the target path;
    // a missing path gives 0.
    const auto mode = [](const QByteArray& path) {
        struct stat status {};
        return ::lstat(path.constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    };

    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer renamer(journal, 1);
    ASSERT_EQ(renamer.Load(Folder()), 0);
    ASSERT_EQ(Names(renamer), (std::vector<QByteArray>{"a.mp3", "b.mp3", "c.mp3"}));
    // Even the read-only c.mp3 is renamed, since a rename changes the folder's entries and not the
    // file.
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(renamer.RenameTo(i, "new " + renamer.Entries()[i].name).outcome, RenameOutcome::kRenamed);
    }
    struct Case {
        QByteArray name, target;  // target: the file a link points to, empty for no link
        mode_t targetMode;
    } cases[] = {
        {"new a.mp3", outside + "/read-only.mp3", 0444},
        {"new b.mp3", outside + "/writable.mp3", 0644},
        {"new c.mp3", {}, 0444},
    };
    // A link must still point to the same target, and that target must keep its mode; a plain file
    // must keep its own mode.
    for (const Case& c : cases) {
        const QByteArray path = Folder() + '/' + c.name;
        if (c.target.isEmpty()) {
            EXPECT_EQ(mode(path), c.targetMode) << c.name.constData();
            continue;
        }
        EXPECT_EQ(QFile::encodeName(QFile::symLinkTarget(QFile::decodeName(path))), c.target) << c.name.constData();
        EXPECT_EQ(mode(c.target), c.targetMode) << c.name.constData();
    }

    // Counting down from 2 to 0 keeps the indexes still to be used valid while RemoveEntry takes
    // entries out of the list; the test i-- > 0 ends without the unsigned index wrapping.
    for (std::size_t i = 3; i-- > 0;) {
        ASSERT_EQ(renamer.DeleteFile(i), 0);
        renamer.RemoveEntry(i);
    }
    // The folder is empty, yet both targets outside still exist with their modes, so deleting a
    // link removed only the link.
    EXPECT_TRUE(OnDisk().isEmpty());
    EXPECT_EQ(mode(outside + "/read-only.mp3"), 0444u);
    EXPECT_EQ(mode(outside + "/writable.mp3"), 0644u);
}

TEST_F(RenameTest, RestoreFreesEveryNameBeforeGivingItBack) {
    struct Case {
        const char* what;
        std::vector<QByteArray> files;  // their initial names
        std::vector<std::pair<QByteArray, QByteArray>> renames;
    } cases[] = {
        // x takes the name y gave up; y comes first in the listing.
        {"chain", {"x.mp3", "y.mp3"}, {{"y.mp3", "a.mp3"}, {"x.mp3", "y.mp3"}}},
        {"longer chain", {"x.mp3", "y.mp3", "z.mp3"},
         {{"z.mp3", "a.mp3"}, {"y.mp3", "z.mp3"}, {"x.mp3", "y.mp3"}}},
        {"swap", {"a.mp3", "b.mp3"}, {{"a.mp3", "t.mp3"}, {"b.mp3", "a.mp3"}, {"t.mp3", "b.mp3"}}},
        {"ring of three", {"a.mp3", "b.mp3", "c.mp3"},
         {{"a.mp3", "t.mp3"}, {"c.mp3", "a.mp3"}, {"b.mp3", "c.mp3"}, {"t.mp3", "b.mp3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Folder and journal are cleared before each case, so no record from an earlier case takes
        // part.
        QDir(QFile::decodeName(Folder())).removeRecursively();
        QFile::remove(QFile::decodeName(JournalPath()));
        QStringList initial;
        for (const QByteArray& name : c.files) {
            AddFile(name, Tag{"", "", ""});
            initial << QFile::decodeName(name);
        }
        {
            RenameJournal journal(QFile::decodeName(JournalPath()));
            FolderRenamer renamer(journal, 1);
            ASSERT_EQ(renamer.Load(Folder()), 0);
            for (const auto& [from, to] : c.renames) {
                const std::vector<QByteArray> names = Names(renamer);
                // Each rename looks up its file by its current name in the current list, since
                // earlier renames change the names.
                const auto entry = std::size_t(std::find(names.begin(), names.end(), from) - names.begin());
                ASSERT_EQ(renamer.RenameTo(entry, to).outcome, RenameOutcome::kRenamed) << from.constData();
            }
        }
        // In the chain, y now sits at "a.mp3" and wants "y.mp3", still held by x, so giving names
        // back in listing order would fail; in the swap and the ring, every wanted name is held by
        // another file of the restore.
        const std::vector<RenameOutcome> restored = RenameAll({});
        // Every file of the restore is renamed once, and the folder ends with exactly the initial
        // names.
        EXPECT_EQ(restored, std::vector<RenameOutcome>(c.files.size(), RenameOutcome::kRenamed));
        EXPECT_EQ(OnDisk(), initial);

        RenameJournal journal(QFile::decodeName(JournalPath()));
        FolderRenamer reopened(journal, 1);
        ASSERT_EQ(reopened.Load(Folder()), 0);
        EXPECT_EQ(reopened.ChangedCount(), 0);
    }
}

TEST_F(RenameTest, ANameHeldByAFileOutsideTheRestoreFailsAlone) {
    AddFile("a.mp3");
    AddFile("b.mp3");
    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer renamer(journal, 1);
    ASSERT_EQ(renamer.Load(Folder()), 0);
    ASSERT_EQ(renamer.RenameTo(0, "c.mp3").outcome, RenameOutcome::kRenamed);
    ASSERT_EQ(renamer.RenameTo(1, "d.mp3").outcome, RenameOutcome::kRenamed);
    // The new a.mp3 holds the initial name of the file now at c.mp3, but it is not part of the
    // restore.
    AddFile("a.mp3");  // another file at c's initial name
    // Loading again picks up the new file; indexes 1 and 2 are then the files at c.mp3 and d.mp3.
    ASSERT_EQ(renamer.Load(Folder()), 0);
    ASSERT_EQ(Names(renamer), (std::vector<QByteArray>{"a.mp3", "c.mp3", "d.mp3"}));
    std::vector<std::pair<QByteArray, RenameOutcome>> heard;
    renamer.Restore({1, 2}, [&](std::size_t index, const RenameResult& result) {
        // The listener reads the entry's name after the result, so a restored entry already shows
        // its old name ("b.mp3") while the failed one still shows "c.mp3".
        heard.emplace_back(renamer.Entries()[index].name, result.outcome);
        return true;
    });
    EXPECT_EQ(heard, (std::vector<std::pair<QByteArray, RenameOutcome>>{{"c.mp3", RenameOutcome::kFailed},
                                                                         {"b.mp3", RenameOutcome::kRenamed}}));
    // The failure for c.mp3 does not stop the restore of d.mp3, and no file is lost or replaced.
    EXPECT_EQ(OnDisk(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
}

TEST_F(RenameTest, AKilledRestoreThenRestoreRenameRestoreGivesTheFirstNamesBack) {
    QStringList initial;
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        // Each title is the stem, so "%01 one" makes "f0 one.mp3" and so on.
        AddFile(name + ".mp3", Tag{name.toStdString(), "", ""});
        initial << QFile::decodeName(name) + ".mp3";
    }
    ASSERT_EQ(RenameAll("%01 one"), std::vector<RenameOutcome>(10, RenameOutcome::kRenamed));
    // kill -9 after the third file of a restore: its records are on disk, its outcomes are not.
    ExpectKilled(InChild([](FolderRenamer& renamer) {
        // The counter lives in the lambda and counts outcomes, so the child dies right after the
        // third rename of the restore.
        renamer.Restore(All(renamer), [restored = 0](std::size_t, const RenameResult&) mutable {
            if (++restored == 3) ::raise(SIGKILL);
            return true;
        });
        return 0;
    }));
    // Three files were given back before the kill, so seven still carry " one.mp3".
    ASSERT_EQ(OnDisk().filter(" one.mp3").size(), 7);

    // The second restore finds only the seven files still renamed and gives all ten their first
    // names in the end.
    EXPECT_EQ(RenameAll({}), std::vector<RenameOutcome>(7, RenameOutcome::kRenamed));
    EXPECT_EQ(OnDisk(), initial);
    // A new rename and restore after the killed run still ends with the initial names, so the
    // killed run left no record that misleads later ones.
    ASSERT_EQ(RenameAll("%01 two"), std::vector<RenameOutcome>(10, RenameOutcome::kRenamed));
    EXPECT_EQ(RenameAll({}), std::vector<RenameOutcome>(10, RenameOutcome::kRenamed));
    EXPECT_EQ(OnDisk(), initial);
}

TEST_F(RenameTest, ATornLastLineDoesNotSwallowTheNextRecord) {
    AddFile("a.mp3", Tag{"Song", "", ""});
    // The planted line has no newline at its end, as if its writer died while writing it.
    WriteJournal("R\t1.1.1\t12\t/elsewhere\tx.mp3\ty.m");  // a writer died in the middle of the line
    // The next record is appended after the torn line; unless it starts on a new line of its own,
    // the two would merge into one line.
    ASSERT_EQ(RenameAll("%01"), std::vector<RenameOutcome>{RenameOutcome::kRenamed});
    // The rename made just now is found again, so its record was not swallowed by the torn line.
    EXPECT_EQ(InitialNames(), std::vector<QByteArray>{"a.mp3"});
}

// A journal that is a link is not written through: the file it leads to keeps its content, and
// the renames it would record are not made.
TEST_F(RenameTest, AJournalThatIsALinkIsNotWrittenThrough) {
    AddFile("a.mp3", Tag{"Song", "", ""});
    const QByteArray outside = QFile::encodeName(dir_.path()) + "/outside";
    QFile file(QFile::decodeName(outside));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("theirs\n") == 7);
    file.close();
    ASSERT_EQ(::symlink(outside.constData(), JournalPath().constData()), 0);
    // The only rename of the batch fails: it could not be recorded, so it is not made.
    EXPECT_EQ(RenameAll("%01"), std::vector<RenameOutcome>{RenameOutcome::kFailed});
    EXPECT_TRUE(Exists("a.mp3"));
    // The file behind the link keeps exactly its seven bytes.
    EXPECT_EQ(Journal(), "theirs\n");
}

TEST_F(RenameTest, AppendsWaitForTheJournalLock) {
    AddFile("a.mp3", Tag{"Song", "", ""});
    // loaded lets the child report that it has loaded the folder; go lets the parent say that it
    // holds the journal lock.
    int loaded[2], go[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = InChild([&](FolderRenamer& renamer) {
        char byte = 0;
        // The child exits with 2 if the handshake breaks and with 1 if the rename does not
        // succeed.
        if (::write(loaded[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) return 2;
        return renamer.RenameByPattern(0, "%01", {}).outcome == RenameOutcome::kRenamed ? 0 : 1;
    });
    ASSERT_GE(child, 0);
    char byte = 0;
    ASSERT_EQ(::read(loaded[0], &byte, 1), 1);
    // O_CREAT lets the parent lock the journal even before any run has created it; the lock covers
    // the whole file.
    const int lock = ::open(JournalPath().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    ::usleep(300000);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running, so the child is blocked on
    // the lock.
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0);  // still waiting: nothing recorded, nothing renamed
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_TRUE(Exists("a.mp3"));
    ::close(lock);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(Exists("Song.mp3"));
    // Once the lock is free, the child records the rename and then makes it.
    EXPECT_TRUE(Journal().startsWith("R\t"));
}

TEST_F(RenameTest, ReadingAFolderCompactsItsRecordsAndKeepsOtherFolders) {
    const QByteArray other = QFile::encodeName(dir_.path()) + "/other";
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(other)));
    AddFile("o.mp3");
    // o.mp3 is moved to the other folder, so the journal gets a record for a second folder as
    // well.
    ASSERT_EQ(::rename((Folder() + "/o.mp3").constData(), (other + "/o.mp3").constData()), 0);
    AddFile("a.mp3");
    AddFile("b.mp3");
    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer renamer(journal, 1);
    ASSERT_EQ(renamer.Load(other), 0);
    ASSERT_EQ(renamer.RenameTo(0, "p.mp3").outcome, RenameOutcome::kRenamed);
    // The journal then holds only the other folder's records, which compaction of "music" must
    // keep as they are.
    const QByteArray otherRecords = Journal();
    ASSERT_EQ(renamer.Load(Folder()), 0);
    for (int round = 1; round <= 5; ++round) {
        for (std::size_t i = 0; i < 2; ++i) {
            // Each name keeps its first letter and takes the round number, so over five rounds a
            // goes a1 to a5 and b goes b1 to b5, ten records with their outcomes in all.
            const QByteArray name = renamer.Entries()[i].name.left(1) + QByteArray::number(round) + ".mp3";
            ASSERT_EQ(renamer.RenameTo(i, name).outcome, RenameOutcome::kRenamed);
        }
    }
    // Restoring b to its initial name means b needs no record any more.
    ASSERT_EQ(renamer.Restore(1).outcome, RenameOutcome::kRenamed);  // b is b again
    const qsizetype before = Journal().size();

    ASSERT_EQ(renamer.Load(Folder()), 0);
    ASSERT_EQ(Names(renamer), (std::vector<QByteArray>{"a5.mp3", "b.mp3"}));
    EXPECT_EQ(renamer.Entries()[0].initialName, "a.mp3");
    EXPECT_EQ(renamer.ChangedCount(), 1);
    const QByteArray compacted = Journal();
    // The journal after compaction must be under a quarter of its size before, so the history of
    // renames is not kept.
    EXPECT_LT(compacted.size(), before / 4);
    // The other folder's records stay first and unchanged.
    EXPECT_TRUE(compacted.startsWith(otherRecords));
    EXPECT_EQ(compacted.count('\n'), otherRecords.count('\n') + 2);  // one rename of a and its outcome

    ASSERT_EQ(renamer.Load(Folder()), 0);
    EXPECT_EQ(renamer.Entries()[0].initialName, "a.mp3");
    ASSERT_EQ(renamer.Restore(0).outcome, RenameOutcome::kRenamed);
    EXPECT_EQ(OnDisk(), (QStringList{"a.mp3", "b.mp3"}));
    ASSERT_EQ(renamer.Load(other), 0);
    // The other folder's initial name "o.mp3" has survived the compaction of "music".
    EXPECT_EQ(renamer.Entries()[0].initialName, "o.mp3");
}

TEST(TagFieldReaderTest, AnId3v2TrackCountsFrom1To99ElseThePosition) {
    QTemporaryDir dir;
    const struct {
        const char* track;
        // "3/12" keeps its part before the slash; values that are 0, over 99, or not digits
        // ("150", "100/120", "0", "A1") fall back to "05", the two-digit form of the 5 given to
        // Read.
        const char* expected;
    } cases[] = {{"3/12", "03"}, {"150", "05"}, {"07", "07"}, {"99", "99"}, {"100/120", "05"}, {"0", "05"}, {"A1", "05"}};
    for (const auto& c : cases) {
        const QString path = dir.filePath("x.mp3");
        // Each case puts a tag holding only a TRCK text frame in front of the audio, overwriting
        // the same file.
        const std::string bytes = test::WithAudio(test::Id3v2Tag(3, test::Id3v2Frame(3, "TRCK", test::TextData(0, c.track))));
        test::WriteBytes(path, test::Bytes(bytes.begin(), bytes.end()));
        // Entry 3 of the result is the track field, the same field that %04 stands for in
        // patterns.
        EXPECT_EQ(TagFieldReader(1).Read(FileLocation(path), 0, 5)[3], c.expected) << c.track;
    }
}

}  // namespace
}  // namespace velmora
