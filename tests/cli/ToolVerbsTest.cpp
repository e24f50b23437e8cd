// velmora-cli tag and rename on copies of real MPEG files, with a data folder of the test's own.
#include "support/CliRun.h"
#include "support/MpegStream.h"
#include "support/ScopedEnvironment.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace velmora {
namespace {

using test::Cli;
using test::CliRun;

// Header lines expected first on stdout from tag --show, rename and check.
const QByteArray kTagCaption = "path\ttitle\tartist\talbum\ttrack\tyear\tcomment\n";
const QByteArray kRenameCaption = "name\tnew name\tresult\n";
const QByteArray kCheckCaption = "path\tproblem\n";

class ToolVerbsTest : public testing::Test {
protected:
    // data_ and music_ are declared before environment_, so they exist before this runs. The
    // rename journal is expected under data_'s Velmora folder.
    ToolVerbsTest() {
        environment_.Set("XDG_DATA_HOME", QFile::encodeName(data_.path()).constData());
        QDir().mkpath(Folder());
    }
    QString Folder() const { return music_.filePath("album"); }
    QString Add(const QString& name) const {
        const QString path = Folder() + '/' + name;
        // Every file added is a fresh copy of one fixture, so the tests start from identical
        // audio.
        test::WriteBytes(path, test::ReadBytes(test::TestDataPath("mpeg/cbr40_stereo_32k.mp3")));
        return path;
    }
    CliRun Rename(const QString& pattern, bool dryRun) const {
        QStringList arguments{"rename", Folder(), "--pattern", pattern};
        if (dryRun) arguments << "--dry-run";
        return Cli(arguments);
    }
    // Lists only regular files, sorted by name, so a directory such as "01 Song.mp3" is left out.
    QStringList Files() const { return QDir(Folder()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir data_, music_;
    test::ScopedEnvironment environment_;
};

TEST_F(ToolVerbsTest, TagWritesShowsAndRemoves) {
    const QString a = Add("a.mp3"), b = Add("b.mp3");
    // Two files tagged in one call. The slash in the artist is stored as given.
    CliRun run = Cli({"tag", a, b, "--title", "Low Tide", "--track", "3", "--artist", "AC/DC"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = Cli({"tag", "--show", a});
    // Fields not given (album, year, comment) show empty.
    EXPECT_EQ(run.out, kTagCaption + (a + "\tLow Tide\tAC/DC\t\t3\t\t\n").toUtf8());
    EXPECT_EQ(Cli({"tag", "--remove", a}).exitCode, 0);
    EXPECT_EQ(Cli({"tag", "--show", a}).out, kTagCaption + (a + "\t\t\t\t\t\t\n").toUtf8());

    run = Cli({"tag", Folder() + "/missing.mp3", "--title", "x"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("The file doesn't exist: " + QFile::encodeName(Folder()) + "/missing.mp3"));
    // Tagging with no field gives exit 2, and so does --remove combined with a field.
    EXPECT_EQ(Cli({"tag", a}).exitCode, 2);
    EXPECT_EQ(Cli({"tag", a, "--remove", "--title", "x"}).exitCode, 2);
}

TEST_F(ToolVerbsTest, RenameRefusesExistingTargetsAndRestores) {
    const QString a = Add("a.mp3");
    Add("b.mp3");
    // A directory takes the name a's rename will want.
    ASSERT_TRUE(QDir(Folder()).mkdir("01 Song.mp3"));  // where a would go
    ASSERT_EQ(Cli({"tag", a, "--title", "Song", "--track", "1"}).exitCode, 0);
    ASSERT_EQ(Cli({"tag", Folder() + "/b.mp3", "--title", "Other/Side", "--track", "2"}).exitCode, 0);

    // The dry run says what the renames will do, and does none of them.
    for (const bool dryRun : {true, false}) {
        // From "01 Song.mp3", %04 is the two-digit track and %01 the title. b's "Other/Side" loses
        // its slash and becomes "02 OtherSide.mp3".
        const CliRun run = Rename("%04 %01", dryRun);
        // One failed rename makes the exit 1 even though b was renamed.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, kRenameCaption + "a.mp3\t01 Song.mp3\tfailed\nb.mp3\t02 OtherSide.mp3\trenamed\n");
        EXPECT_TRUE(run.err.contains("Can not rename with 01 Song.mp3 (File exists)")) << run.err.toStdString();
        // The dry run reports the same results, the failure included, but moves nothing.
        EXPECT_EQ(Files(), dryRun ? QStringList({"a.mp3", "b.mp3"}) : QStringList({"02 OtherSide.mp3", "a.mp3"}));
    }

    CliRun run = Cli({"rename", "--restore", Folder()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Only b's rename was recorded, so only b is restored.
    EXPECT_EQ(run.out, kRenameCaption + "02 OtherSide.mp3\tb.mp3\trestored\n");
    EXPECT_EQ(Files(), (QStringList{"a.mp3", "b.mp3"}));
    EXPECT_EQ(Cli({"rename", Folder()}).exitCode, 2);
    // A missing pattern or a pattern without fields gives exit 2.
    EXPECT_EQ(Cli({"rename", Folder(), "--pattern", "no fields"}).exitCode, 2);
}

TEST_F(ToolVerbsTest, AnEmptyFilterFileKeepsSlashesAndTheNameIsRefused) {
    const QString a = Add("a.mp3");
    ASSERT_EQ(Cli({"tag", a, "--artist", "AC/DC"}).exitCode, 0);
    const QString filter = data_.filePath("empty.flt");
    // The temporary QFile is opened for writing and destroyed at the end of the statement, leaving
    // an empty file.
    QFile(filter).open(QIODevice::WriteOnly);
    const CliRun run = Cli({"rename", Folder(), "--pattern", "%02", "--filter", filter});
    EXPECT_EQ(run.exitCode, 1);
    // With the empty filter the slash in "AC/DC" is kept, and the resulting name is refused: the
    // new-name column is empty and the exit is 1.
    EXPECT_EQ(run.out, kRenameCaption + "a.mp3\t\trefused\n");
    EXPECT_EQ(Files(), QStringList{"a.mp3"});
}

TEST_F(ToolVerbsTest, HardLinksToOneFileAreNotRenamedOntoEachOther) {
    const QString a = Add("a.mp3");
    ASSERT_EQ(Cli({"tag", a, "--title", "Song"}).exitCode, 0);
    // b.mp3 is a hard link to a, so it carries the same tag and wants the same name.
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(Folder() + "/b.mp3").constData()), 0);

    // The first rename takes the name the second wants: a dry run sees it too.
    for (const bool dryRun : {true, false}) {
        // Both files want Song.mp3. The dry run also counts the name as taken by the earlier
        // planned rename, so b fails in both runs.
        const CliRun run = Rename("%01", dryRun);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, kRenameCaption + "a.mp3\tSong.mp3\trenamed\nb.mp3\tSong.mp3\tfailed\n");
        // The link b.mp3 stays under its own name after a becomes Song.mp3.
        EXPECT_EQ(Files(), dryRun ? QStringList({"a.mp3", "b.mp3"}) : QStringList({"Song.mp3", "b.mp3"}));
    }

    CliRun run = Cli({"rename", "--restore", Folder()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, kRenameCaption + "Song.mp3\ta.mp3\trestored\n");
    EXPECT_EQ(Files(), (QStringList{"a.mp3", "b.mp3"}));
}

// check succeeds only when it looked at everything and found all in order; else each place it
// could not look at or change is named with its reason.
TEST_F(ToolVerbsTest, CheckNamesWhatItCouldNotLookAtOrChange) {
    const QString album = music_.filePath("music/Night Owls [Blue Hours] 1979");
    ASSERT_TRUE(QDir().mkpath(album));
    // Both files are 77 frames of the same MPEG-1 Layer III stream, so the outside file's bytes
    // can be compared at the end.
    test::WriteBytes(album + "/101 Night Owls [Low Tide].mp3", test::MpegFrames(test::kMpeg1Layer3At128, 77));
    const QString outside = music_.filePath("outside.mp3");
    test::WriteBytes(outside, test::MpegFrames(test::kMpeg1Layer3At128, 77));
    const QString link = album + "/102 Night Owls [Linked].mp3";
    const QString file = album + "/101 Night Owls [Low Tide].mp3";
    // The cases run in order on one folder. The link is created only when its case comes up, so
    // "in order" runs before it exists.
    struct Case {
        const char* what;
        QString folder;
        int exitCode;
        QByteArray out, err;
    } cases[] = {
        {"missing", music_.filePath("missing"), 1, "",
         "not a folder: " + QFile::encodeName(music_.filePath("missing")) + " (No such file or directory)"},
        {"a file", file, 1, "", "not a folder: " + QFile::encodeName(file) + " (Not a directory)"},
        {"in order", music_.filePath("music"), 0, kCheckCaption, ""},
        {"a link out", music_.filePath("music"), 1,
         kCheckCaption + QFile::encodeName(link) + "\tTag Info: The file is a symbolic link; nothing is written through it\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (QString(c.what) == "a link out") ASSERT_TRUE(QFile::link(outside, link));
        const CliRun run = Cli({"check", c.folder});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        // contains("") is always true, so a case with an empty err accepts any stderr.
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    }
    // check must not write through the link: the file outside stays byte for byte the same.
    EXPECT_EQ(test::ReadBytes(outside), test::MpegFrames(test::kMpeg1Layer3At128, 77));
}

TEST_F(ToolVerbsTest, RestoreSaysWhyNothingMoved) {
    const QString journal = data_.filePath("Velmora/rename.jnl");
    const QString moved = music_.filePath("moved");
    ASSERT_EQ(Cli({"tag", Add("a.mp3"), "--title", "Song"}).exitCode, 0);
    ASSERT_TRUE(QDir(music_.filePath("empty")).mkpath("."));
    // An ASSERT failing inside these lambdas returns only from the lambda.
    const auto renameToSong = [&] { ASSERT_EQ(Cli({"rename", Folder(), "--pattern", "%01"}).exitCode, 0); };
    const auto move = [](const QString& from, const QString& to) { ASSERT_TRUE(QDir().rename(from, to)); };
    // Each before step builds on the state the earlier ones left. The journal first appears
    // through renameToSong, the folder is moved away and back, Song.mp3 is renamed, and finally
    // the journal is replaced by a directory.
    struct Case {
        const char* what;
        std::function<void()> before;
        QString folder;
        int exitCode;
        QString message;
    } cases[] = {
        {"no journal", [] {}, Folder(), 3, "no renames recorded yet (" + journal + " does not exist)"},
        {"no records of the folder", renameToSong, music_.filePath("empty"), 3, "no renames of its files are recorded"},
        {"folder moved since", [&] { move(Folder(), moved); }, moved, 3,
         "its files were renamed while the folder was at " + Folder()},
        {"file renamed since", [&] {
             move(moved, Folder());
             move(Folder() + "/Song.mp3", Folder() + "/Other.mp3");
         }, Folder(), 3, "1 file(s) renamed here no longer carry the names given"},
        {"unreadable journal", [&] {
             ASSERT_TRUE(QFile::remove(journal));
             ASSERT_TRUE(QDir().mkpath(journal));
         }, Folder(), 1, "Can not open the file: " + journal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // The file list is taken before the restore and compared after it, so in every case
        // nothing may move and stdout must stay empty.
        const QStringList files = QDir(c.folder).entryList(QDir::Files);
        const CliRun run = Cli({"rename", "--restore", c.folder});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files), files);
    }
}

}  // namespace
}  // namespace velmora
