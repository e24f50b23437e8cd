// velmora-cli playlist, play and cover on a folder catalogued by velmora-cli scan.
#include "platform/Settings.h"
#include "support/CliRun.h"
#include "support/ScopedEnvironment.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/magic.h>
#include <sys/vfs.h>

namespace velmora {
namespace {

using test::Cli;
using test::CliRun;

// A missing or unreadable file gives "(missing)" instead of empty bytes, so an expected empty file
// still fails and the message shows why.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// SetUp points XDG_DATA_HOME into the temporary folder, copies one MP3 twice into src/Pop, scans
// src and reads the volume name back. Tests then address items as volume_ plus backslash paths.
class PlayCoverVerbsTest : public testing::Test {
protected:
    void SetUp() override {
        environment_.Set("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("data")).constData());
        ASSERT_TRUE(QDir().mkpath(dir_.filePath("src/Pop")));
        for (const char* name : {"src/Pop/a.mp3", "src/Pop/b.mp3"}) {
            ASSERT_TRUE(QFile::copy(test::TestDataPath("mpeg/cbr64_joint_id3v1.mp3"), dir_.filePath(name)));
        }
        collection_ = dir_.filePath("music.col");
        const CliRun scan = Cli({"scan", collection_, dir_.filePath("src")});
        ASSERT_EQ(scan.exitCode, 0) << scan.err.toStdString();
        const CliRun dump = Cli({"dump", collection_});
        // This reads the second result line of dump, third tab field. Fields print escaped, so
        // UnescapeField turns the field back into the stored name.
        volume_ = QString::fromUtf8(test::UnescapeField(test::ResultLines(dump)[1].split('\t')[2]));
    }

    test::ScopedEnvironment environment_;
    QTemporaryDir dir_{QDir::currentPath() + "/play-XXXXXX"};
    QString collection_;
    QString volume_;
};

// A scan takes a folder on a memory file system as its source; its files play from there too.
TEST(PlayFromMemoryTest, AFolderOnATmpfsIsFoundAgain) {
    struct statfs shm {};
    // Skips unless /dev/shm reports the tmpfs magic number as its file system type.
    if (::statfs("/dev/shm", &shm) != 0 || shm.f_type != TMPFS_MAGIC) GTEST_SKIP() << "/dev/shm is no tmpfs";
    QTemporaryDir dir("/dev/shm/velmora-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("src")));
    ASSERT_TRUE(QFile::copy(test::TestDataPath("mpeg/cbr64_joint_id3v1.mp3"), dir.filePath("src/a.mp3")));
    const QString collection = dir.filePath("music.col");
    ASSERT_EQ(Cli({"scan", collection, dir.filePath("src")}).exitCode, 0);
    const QString volume = QString::fromUtf8(test::ResultLines(Cli({"dump", collection}))[1].split('\t')[2]);

    const QString out = dir.filePath("list.m3u");
    const CliRun run = Cli({"playlist", collection, out, volume});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The entry is relative to the playlist's own folder and ends in CRLF.
    EXPECT_EQ(FileBytes(out), "src/a.mp3\r\n");
}

TEST_F(PlayCoverVerbsTest, PlaylistOfAFolderRelativeToItsOwnFolder) {
    const QString out = dir_.filePath("list.m3u");
    // The backslash selects the Pop folder inside the volume. Both copies are listed, a before b,
    // relative to dir_ where list.m3u lies.
    const CliRun run = Cli({"playlist", collection_, out, volume_ + "\\Pop"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(FileBytes(out), "src/Pop/a.mp3\r\nsrc/Pop/b.mp3\r\n");

    // An absent folder exits 3, a missing item argument is a usage error (exit 2), and help exits
    // 0.
    EXPECT_EQ(Cli({"playlist", collection_, out, volume_ + "\\Rock"}).exitCode, 3);
    EXPECT_EQ(Cli({"playlist", collection_, out}).exitCode, 2);
    EXPECT_EQ(Cli({"playlist", "--help"}).exitCode, 0);
}

// The configuration folder of a run whose EnqueueCommand is the given one.
QString ConfigWithEnqueueCommand(const QString& folder, const QString& command) {
    // Writes only EnqueueCommand into folder/Velmora/Velmora.ini. The returned folder is what the
    // tests hand Cli as its second argument.
    Settings settings;
    settings.EnqueueCommand = command;
    QSettings store(folder + "/Velmora/Velmora.ini", QSettings::IniFormat);
    EXPECT_TRUE(SaveSettings(store, settings));
    return folder;
}

TEST_F(PlayCoverVerbsTest, PlayDryRunPrintsWhatWouldStartAndLeavesThePlaylistAlone) {
    // XDG_DATA_HOME points at dir_/data, so play's temporary playlist is this file. It is filled
    // beforehand so the test can show that the dry run leaves it unchanged.
    const QString temporary = dir_.filePath("data/Velmora/vlm.m3u");
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("data/Velmora")));
    QFile earlier(temporary);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("/music/playing/now.mp3\r\n");
    earlier.close();

    const CliRun play = Cli({"play", collection_, volume_ + "\\Pop\\a.mp3", "--dry-run"});
    ASSERT_EQ(play.exitCode, 0) << play.err.toStdString();
    // Without --enqueue the dry run prints xdg-open and then the playlist path, one argument per
    // line.
    EXPECT_EQ(play.out, "xdg-open\n" + temporary.toUtf8() + '\n');

    const QString config = ConfigWithEnqueueCommand(dir_.filePath("config"), "player --queue=%f -x");
    const CliRun enqueue = Cli({"play", collection_, volume_, "--enqueue", "--dry-run"}, config);
    ASSERT_EQ(enqueue.exitCode, 0) << enqueue.err.toStdString();
    // The command splits at spaces and %f is replaced inside its argument: "--queue=%f" becomes
    // "--queue=" plus the playlist path.
    EXPECT_EQ(enqueue.out, "player\n--queue=" + temporary.toUtf8() + "\n-x\n");
    // Neither dry run rewrote the playlist.
    EXPECT_EQ(FileBytes(temporary), "/music/playing/now.mp3\r\n");
}

TEST_F(PlayCoverVerbsTest, AnEnqueueThatStartsNoPlayerFails) {
    const QString config = ConfigWithEnqueueCommand(dir_.filePath("config"), "velmora-no-such-player --add");
    // A player that cannot start gives exit 1, names the program on standard error and prints
    // nothing to standard output.
    const CliRun enqueue = Cli({"play", collection_, volume_, "--enqueue"}, config);
    EXPECT_EQ(enqueue.exitCode, 1);
    EXPECT_TRUE(enqueue.err.contains("Can not start the player: velmora-no-such-player")) << enqueue.err.toStdString();
    EXPECT_TRUE(enqueue.out.isEmpty());
}

TEST_F(PlayCoverVerbsTest, AVolumeOnNoDriveIsAnError) {
    const QString lost = dir_.filePath("lost.col");
    QFile file(lost);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A hand-written collection with one volume, Nowhere, whose serial field is 305419896 and
    // which holds x.mp3.
    file.write("\x01" "0\x02\r\n\tNowhere\x01" "0\x02" "0\x03" "0\x04" "0\x05" "0\x06" "305419896\x07\r\n"
               "\t\tx.mp3\x01\r\n");
    file.close();
    const CliRun run = Cli({"playlist", lost, dir_.filePath("x.m3u"), "Nowhere\\x.mp3"});
    EXPECT_EQ(run.exitCode, 1);
    // The serial prints in hexadecimal: 305419896 is 0x12345678.
    EXPECT_EQ(run.err, "velmora-cli: Can not find the source of the selected item\nDrive label: \"Nowhere\"\n"
                       "Drive serial: 12345678\n");
    // Failing to find the drive leaves no playlist behind.
    EXPECT_FALSE(QFile::exists(dir_.filePath("x.m3u")));
}

// Waits up to a minute and returns standard output only. The exit code is not checked, so a
// missing tool shows up as empty output and failing expectations.
QByteArray ToolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

TEST_F(PlayCoverVerbsTest, CoverPdfHoldsTheFoldersAndTheLabelOnAnA4Page) {
    // .hidden exists to show that hidden folders are left off the cover.
    for (const char* folder : {"disc/Beta", "disc/alpha", "disc/.hidden", "disc/Gamma"}) {
        ASSERT_TRUE(QDir().mkpath(dir_.filePath(folder)));
    }
    const QString pdf = dir_.filePath("cover.pdf");
    const CliRun run = Cli({"cover", dir_.filePath("disc"), "--pdf", pdf, "--numeration", "--no-date", "--label",
                            "My Disc", "--stretch", "104", "100"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Folders sort without regard to case (alpha, Beta, Gamma) and --numeration prefixes 1., 2.,
    // 3. Each folder is listed for the front and for the inlay, followed by the label.
    EXPECT_EQ(run.out, "CD cover\nfront\t1. alpha\nfront\t2. Beta\nfront\t3. Gamma\n"
                       "inlay\t1. alpha\ninlay\t2. Beta\ninlay\t3. Gamma\nlabel\tMy Disc\n");

    EXPECT_TRUE(ToolOutput("pdfinfo", {pdf}).contains(" pts (A4)"));
    const QByteArray text = ToolOutput("pdftotext", {"-layout", pdf, "-"});
    // Front and inlay each carry the list, so every numbered name appears twice in the PDF text.
    EXPECT_EQ(text.count("1. alpha"), 2) << text.toStdString();
    EXPECT_EQ(text.count("3. Gamma"), 2);
    EXPECT_TRUE(text.contains("Disc")) << text.toStdString();
    EXPECT_FALSE(text.contains(".hidden"));
    // A stretch of 120 is a usage error, while 104 was accepted above.
    EXPECT_EQ(Cli({"cover", dir_.filePath("disc"), "--pdf", pdf, "--stretch", "120", "100"}).exitCode, 2);
}

}  // namespace
}  // namespace velmora
