// The file renamer's engine on real MPEG files in temporary folders: names built from tags,
// renames that never replace or leave the folder, and restoring through the journal.
#include "audio/Id3v1.h"
#include "tools/FolderRenamer.h"
#include "tools/NameBuilder.h"
#include "support/MpegStream.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

struct Tag {
    std::string title, artist, track;
};

class RenameTest : public testing::Test {
protected:
    QByteArray Folder() const { return QFile::encodeName(dir_.path()) + "/music"; }
    QByteArray JournalPath() const { return QFile::encodeName(dir_.path()) + "/rename.jnl"; }

    // A copy of a real MPEG file without tags, with an ID3v1 tag when one is given.
    void AddFile(const QByteArray& name, const std::optional<Tag>& tag = std::nullopt) {
        QDir().mkpath(QFile::decodeName(Folder()));
        const QByteArray path = Folder() + '/' + name;
        QFile source(test::TestDataPath("mpeg/cbr40_stereo_32k.mp3"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        FILE* out = std::fopen(path.constData(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out);
        std::fclose(out);
        if (!tag) return;
        TID3v1Tag id3;
        id3.SetField(TID3v1Tag::kTitle, tag->title);
        id3.SetField(TID3v1Tag::kArtist, tag->artist);
        id3.SetTrack(tag->track.empty() ? 0 : std::stoi(tag->track));
        ASSERT_TRUE(id3.SaveToFile(path));
    }

    bool Exists(const QByteArray& name) const {
        struct stat status {};
        return ::lstat((Folder() + '/' + name).constData(), &status) == 0;
    }

    std::vector<QByteArray> Names(const FolderRenamer& renamer) const {
        std::vector<QByteArray> names;
        for (const RenameEntry& entry : renamer.Entries()) names.push_back(entry.name);
        return names;
    }

    QTemporaryDir dir_;
};

TEST(NameBuilderTest, PatternsAndTheDefaultTable) {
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
    for (const Case& c : cases) {
        EXPECT_EQ(BuildFileName(c.current, texts, c.pattern, table), c.expected) << c.pattern;
    }
    EXPECT_TRUE(PatternHasField("x%06"));
    EXPECT_FALSE(PatternHasField("%07 %0 %1 %"));
}

TEST(NameBuilderTest, NamesThatWouldLeaveTheFolderOrBeEmptyAreRefused) {
    const ReplacementTable none;
    for (const std::string& artist : {std::string("AC/DC"), std::string(".."), std::string("."), std::string(),
                                      std::string("   "), std::string("a\0b", 3)}) {
        EXPECT_EQ(BuildFileName("x", RecordTextFields{"", artist}, "%02", none), std::nullopt) << artist;
    }
    // With an extension, ".." as the stem is a plain name ("...mp3").
    EXPECT_EQ(BuildFileName("x.mp3", RecordTextFields{"", ".."}, "%02", none), QByteArray("...mp3"));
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
    ASSERT_EQ(Names(renamer), (std::vector<QByteArray>{"04.mp3", "a.mp3", "b.mp3", "c.mp3", "d.mp3"}));

    const ReplacementTable none;
    EXPECT_EQ(renamer.RenameByPattern(1, "%04 %01", none).newName, "03 Song.mp3");
    const RenameResult slash = renamer.RenameByPattern(3, "%02", none);
    EXPECT_EQ(slash.outcome, RenameOutcome::kRefused);
    const RenameResult taken = renamer.RenameByPattern(4, "%04 %01", none);  // "05" is its position
    EXPECT_EQ(taken.newName, "05.mp3");
    EXPECT_EQ(taken.outcome, RenameOutcome::kRenamed);
    const RenameResult exists = renamer.RenameTo(2, "04.mp3");
    EXPECT_EQ(exists.outcome, RenameOutcome::kFailed);
    EXPECT_EQ(exists.error, EEXIST);
    EXPECT_EQ(renamer.RenameByPattern(1, "%04 %01", none).outcome, RenameOutcome::kUnchanged);

    EXPECT_TRUE(Exists("03 Song.mp3") && Exists("b.mp3") && Exists("c.mp3") && Exists("05.mp3") && Exists("04.mp3"));
    EXPECT_EQ(QDir(QFile::decodeName(Folder())).entryList(QDir::Files).size(), 5);
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(Folder()) + "/AC"));
    EXPECT_EQ(renamer.ChangedCount(), 2);
}

TEST_F(RenameTest, RestoresAfterReopeningAndCarriesNamesAsBytes) {
    const QByteArray latin1Name = "a Caf\xE9\t1.mp3";  // not UTF-8, with a tab
    AddFile(latin1Name, Tag{"Coffee", "", "1"});
    AddFile("b.mp3", Tag{"Tea", "", "2"});
    {
        RenameJournal journal(QFile::decodeName(JournalPath()));
        FolderRenamer renamer(journal, 1);
        ASSERT_EQ(renamer.Load(Folder()), 0);
        for (std::size_t i = 0; i < 2; ++i) {
            ASSERT_EQ(renamer.RenameByPattern(i, "%04 %01", {}).outcome, RenameOutcome::kRenamed);
        }
        ASSERT_EQ(renamer.RenameTo(0, "first again.mp3").outcome, RenameOutcome::kRenamed);  // renamed twice
        ASSERT_EQ(renamer.RenameTo(1, "b.mp3").outcome, RenameOutcome::kRenamed);  // back by hand: no mark
        EXPECT_EQ(renamer.ChangedCount(), 1);
    }
    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer reopened(journal, 1);
    ASSERT_EQ(reopened.Load(Folder()), 0);
    ASSERT_EQ(Names(reopened), (std::vector<QByteArray>{"b.mp3", "first again.mp3"}));
    EXPECT_EQ(reopened.ChangedCount(), 1);
    EXPECT_FALSE(reopened.Entries()[0].Changed());
    EXPECT_EQ(reopened.Entries()[1].initialName, latin1Name);
    EXPECT_EQ(reopened.Restore(1).outcome, RenameOutcome::kRenamed);
    EXPECT_TRUE(Exists(latin1Name));
    EXPECT_EQ(reopened.ChangedCount(), 0);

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
    ASSERT_EQ(::rename((Folder() + "/Song.mp3").constData(), (Folder() + "/moved.mp3").constData()), 0);
    AddFile("Song.mp3");  // another file at the name
    FolderRenamer reopened(journal, 1);
    ASSERT_EQ(reopened.Load(Folder()), 0);
    EXPECT_EQ(reopened.ChangedCount(), 0);
}

TEST_F(RenameTest, AnUnconfirmedRenameCountsWhenTheDiskShowsIt) {
    AddFile("a.mp3", Tag{"Song", "", "1"});
    struct stat status {};
    ASSERT_EQ(::lstat((Folder() + "/a.mp3").constData(), &status), 0);
    // A journal whose writer died between the record and its outcome, after renaming.
    QFile file(QFile::decodeName(JournalPath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("R\t1.1.1\t" + QByteArray::number(quint64(status.st_ino)) + '\t' + Folder() + "\ta.mp3\tb.mp3\n");
    file.write("R\t1.1.2\t" + QByteArray::number(quint64(status.st_ino)) + '\t' + Folder() + "\tb.mp3\tc.mp3\n");
    file.close();
    ASSERT_EQ(::rename((Folder() + "/a.mp3").constData(), (Folder() + "/b.mp3").constData()), 0);
    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer renamer(journal, 1);
    ASSERT_EQ(renamer.Load(Folder()), 0);
    ASSERT_EQ(renamer.ChangedCount(), 1);
    EXPECT_EQ(renamer.Entries()[0].initialName, "a.mp3");
}

TEST_F(RenameTest, AKilledBatchLosesNoRenameAndClaimsNoneThatDidNotHappen) {
    for (const char* name : {"f0", "f1", "f2", "f3"}) AddFile(QByteArray(name) + ".mp3", Tag{name, "", ""});
    const QString journalPath = QFile::decodeName(JournalPath());
    // kill -9 right after the second rename of a batch of four: its records are on disk, its
    // outcomes are not.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RenameJournal journal(journalPath);
        FolderRenamer renamer(journal, 1);
        renamer.Load(Folder());
        renamer.RenameByPattern({0, 1, 2, 3}, "%01 x", {}, [](std::size_t index, const RenameResult&) {
            if (index == 1) ::raise(SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    RenameJournal journal(journalPath);
    FolderRenamer reopened(journal, 1);
    ASSERT_EQ(reopened.Load(Folder()), 0);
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
    std::vector<QByteArray> restored;
    later.Restore({0, 1, 2, 3}, [&](std::size_t, const RenameResult& result) {
        if (result.outcome == RenameOutcome::kRenamed) restored.push_back(result.newName);
        return true;
    });
    EXPECT_EQ(restored, (std::vector<QByteArray>{"f0.mp3", "f1.mp3"}));
    EXPECT_TRUE(Exists("f0.mp3") && Exists("f1.mp3") && Exists("f2.mp3") && Exists("f3.mp3"));
}

TEST_F(RenameTest, ABatchStopsWhereItsListenerSaysSo) {
    AddFile("a.mp3", Tag{"Song", "", ""});
    AddFile("b.mp3", Tag{"Song", "", ""});  // its new name is taken by then
    AddFile("c.mp3", Tag{"Other", "", ""});
    RenameJournal journal(QFile::decodeName(JournalPath()));
    FolderRenamer renamer(journal, 1);
    ASSERT_EQ(renamer.Load(Folder()), 0);
    std::vector<RenameOutcome> heard;
    renamer.RenameByPattern({0, 1, 2}, "%01", {}, [&](std::size_t, const RenameResult& result) {
        heard.push_back(result.outcome);
        return result.outcome == RenameOutcome::kRenamed;  // Cancel on the first failure
    });
    EXPECT_EQ(heard, (std::vector<RenameOutcome>{RenameOutcome::kRenamed, RenameOutcome::kFailed}));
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
    EXPECT_EQ(renamer.RenameByPattern(0, "%01", {}).outcome, RenameOutcome::kUnchanged);
    EXPECT_EQ(TypedFileName("a.mp3", "new name.txt"), "new name.txt.mp3");
    EXPECT_EQ(TypedFileName("a.mp3", "b.MP3"), "b.MP3");
    EXPECT_EQ(renamer.RenameTo(0, "../x.mp3").outcome, RenameOutcome::kRefused);
    EXPECT_TRUE(Exists("Song.MP3"));
}

}  // namespace
}  // namespace velmora
