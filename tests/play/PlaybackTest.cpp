/*
 * Checks how selected catalogue nodes become something a player runs. EnqueueCommandFor splits the
 * player setting into a program and arguments, PreparePlay finds the nodes on mounted volumes and
 * writes a playlist, and LaunchPlay opens or starts it through a Launcher that the tests record.
 * The fixture builds a disc folder that the fake volume table finds, plus a volume that no table
 * entry matches. Saving, player testing and node lookup follow the same path.
 */
#include "play/Playback.h"

#include "core/Messages.h"
#include "play/NodeLookup.h"
#include "support/CollectionBuilder.h"
#include "support/FakeVolumeTable.h"
#include "support/RecordingLauncher.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;
using test::RecordingLauncher;

// A program lookup that finds nothing.
QString NoProgram(const QString&) { return {}; }

TEST(EnqueueCommandTest, SettingSplitWithoutShellPathPlacedOrAppended) {
    const QString list = "/home/u/.local/share/Velmora/vlm.m3u";
    struct Case {
        QString setting;
        LaunchCommand command;
    };
    for (const Case& c : {
             // The setting is split on spaces, with quotes grouping words, and no shell sees it,
             // so ; $( ) ` and | stay plain arguments. %f is replaced by the list path inside its
             // word; without %f, the path is appended.
             Case{"vlc --one-instance", {"vlc", {"--one-instance", list}}},
             Case{"\"/opt/My Player/play\" -q %f --then", {"/opt/My Player/play", {"-q", list, "--then"}}},
             Case{"p --file=%f; rm -rf ~", {"p", {"--file=" + list + ";", "rm", "-rf", "~"}}},
             Case{"p $(x) `y` | z", {"p", {"$(x)", "`y`", "|", "z", list}}},
         }) {
        EXPECT_EQ(EnqueueCommandFor(c.setting, list, NoProgram), std::optional(c.command)) << c.setting.toStdString();
    }
}

TEST(EnqueueCommandTest, WithoutSettingTheFirstInstalledKnownPlayer) {
    const auto onlyVlcAndQmmp = [](const QString& program) {
        return program == "vlc" || program == "qmmp" ? "/usr/bin/" + program : QString();
    };
    // With an empty setting, the lookup is asked for known players and the first one found wins,
    // here vlc before qmmp.
    EXPECT_EQ(EnqueueCommandFor("", "/l.m3u", onlyVlcAndQmmp),
              std::optional(LaunchCommand{"/usr/bin/vlc", {"--one-instance", "--playlist-enqueue", "/l.m3u"}}));
    // A blank setting with no player installed yields no command.
    EXPECT_EQ(EnqueueCommandFor("  ", "/l.m3u", NoProgram), std::nullopt);
    EXPECT_TRUE(NoEnqueuePlayerText().contains("EnqueueCommand"));
    SetActiveMessages(MessageTable({"000Deutsch"}));  // a pack that predates the message
    // A message table whose only line names the language lacks this message, so its text falls
    // back to ?.
    EXPECT_EQ(NoEnqueuePlayerText(), "?");
    // Restores the built-in messages so that later tests see English text.
    SetActiveMessages(MessageTable::Builtin());
}

class PlaybackTest : public testing::Test {
protected:
    PlaybackTest() {
        disc_ = QFile::encodeName(dir_.filePath("disc"));
        QDir().mkpath(dir_.filePath("disc/Pop"));
        for (const char* name : {"/Pop/-rf.mp3", "/Pop/b.mp3"}) {
            QFile file(QFile::decodeName(disc_ + name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The fake disc reports serial 77, which matches the last of the six values given to the
        // volume node.
        volumes_.Add({QFile::decodeName(disc_), "/dev/sr0", "iso9660"}, VolumeInformation{"CD", 77});
        AppendVolume(tree_, "CD", {0, 0, 0, 0, 0, 77});
        folder_ = AppendFolder(tree_, 2, "Pop");
        AppendFile(tree_, 3, "-rf.mp3");
        AppendFile(tree_, 3, "b.mp3");
        // No table entry reports serial 5, so this volume and its x.mp3 cannot be found.
        AppendVolume(tree_, "Gone", {0, 0, 0, 0, 0, 5});
        gone_ = AppendFile(tree_, 2, "x.mp3");
    }
    QByteArray Read(const QString& path) const {
        QFile file(path);
        // A missing file reads as (missing), so a failed expectation shows that.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir dir_;
    QByteArray disc_;
    test::FakeVolumeTable volumes_;
    CollectionTree tree_ = test::HeaderOnlyTree();
    Position folder_ = kNoPosition;
    Position gone_ = kNoPosition;
    RecordingLauncher launcher_;
};

// Play and Enqueue as the window runs them: prepared, then launched when nothing failed.
QString PlayNodes(const CollectionTree& tree, const std::vector<Position>& nodes, const VolumeTable& volumes,
                  PlayVerb verb, const QString& enqueueSetting, const QString& temporary, Launcher& launcher) {
    const PreparedPlay play = PreparePlay(tree, nodes, volumes, verb, enqueueSetting, temporary);
    // The launcher is called only when preparing reported no error.
    return play.error.isEmpty() ? LaunchPlay(play, launcher) : play.error;
}

TEST_F(PlaybackTest, PlayOpensTheTemporaryPlaylistEnqueueStartsTheCommand) {
    const QString temporary = dir_.filePath("vlm.m3u");
    // With no setting, Play asks the launcher to open the playlist file rather than start a
    // program.
    EXPECT_EQ(PlayNodes(tree_, {folder_}, volumes_, PlayVerb::Play, "", temporary, launcher_), "");
    EXPECT_EQ(launcher_.opened, QStringList{temporary});
    EXPECT_TRUE(launcher_.started.empty());
    // The playlist holds absolute disk paths in encoded form, each ending in CRLF.
    EXPECT_EQ(Read(temporary), disc_ + "/Pop/-rf.mp3\r\n" + disc_ + "/Pop/b.mp3\r\n");

    EXPECT_EQ(PlayNodes(tree_, {folder_}, volumes_, PlayVerb::Play, "vlc --play-and-exit %f", temporary, launcher_), "");
    EXPECT_EQ(PlayNodes(tree_, {folder_}, volumes_, PlayVerb::Enqueue, "player --add", temporary, launcher_), "");
    // Both calls that have a setting start a command, so the open count stays at one.
    EXPECT_EQ(launcher_.opened.size(), 1);
    ASSERT_EQ(launcher_.started.size(), 2u);
    EXPECT_EQ(launcher_.started[0], (LaunchCommand{"vlc", {"--play-and-exit", temporary}}));
    EXPECT_EQ(launcher_.started[1], (LaunchCommand{"player", {"--add", temporary}}));
}

// The Options' Test: the command runs on a playlist of a short silent WAV file, and the text says
// which player started or why none did.
TEST_F(PlaybackTest, TestingAPlayerStartsItOnAShortPlaylist) {
    const auto TestPlayer = [](PlayVerb verb, const QString& setting, const QString& folder, Launcher& launcher) {
        return LaunchTestPlay(PrepareTestPlay(verb, setting, folder), launcher);
    };
    const QString folder = dir_.path();
    const PlayerTest desktop = TestPlayer(PlayVerb::Play, "", folder, launcher_);
    EXPECT_TRUE(desktop.started);
    EXPECT_EQ(desktop.text, "The player started");  // the desktop's player for playlists
    EXPECT_EQ(launcher_.opened, QStringList{folder + "/vlm-test.m3u"});
    EXPECT_EQ(Read(folder + "/vlm-test.m3u"), QFile::encodeName(folder) + "/vlm-test.wav\r\n");
    const QByteArray wave = Read(folder + "/vlm-test.wav");
    ASSERT_EQ(wave.size(), 44 + 22050);
    // A canonical WAV header is 44 bytes long, with WAVEfmt at offset 8 and the data chunk at 36.
    EXPECT_TRUE(wave.startsWith("RIFF") && wave.mid(8, 8) == "WAVEfmt " && wave.mid(36, 4) == "data");

    const PlayerTest enqueue = TestPlayer(PlayVerb::Enqueue, "player --add", folder, launcher_);
    EXPECT_EQ(enqueue.text, "The player started: player");
    ASSERT_EQ(launcher_.started.size(), 1u);
    EXPECT_EQ(launcher_.started[0], (LaunchCommand{"player", {"--add", folder + "/vlm-test.m3u"}}));

    launcher_.fails = true;
    const PlayerTest failed = TestPlayer(PlayVerb::Play, "nosuch %f", folder, launcher_);
    EXPECT_FALSE(failed.started);
    EXPECT_EQ(failed.text, "Can not start the player: nosuch");
    // The folder does not exist, so writing the WAV fails before any launch.
    const PlayerTest unwritable = TestPlayer(PlayVerb::Play, "p", folder + "/none", launcher_);
    EXPECT_FALSE(unwritable.started);
    EXPECT_TRUE(unwritable.text.startsWith("Can not save in the file: " + folder + "/none/vlm-test.wav"));
}

TEST_F(PlaybackTest, NothingStartsWhenLocatingOrWritingFails) {
    // The error names the label and serial of the volume that could not be found.
    EXPECT_EQ(PlayNodes(tree_, {gone_}, volumes_, PlayVerb::Play, "", dir_.filePath("vlm.m3u"), launcher_),
              "Can not find the source of the selected item\r\nDrive label: \"Gone\"\r\nDrive serial: 5");
    const QString unwritable = dir_.filePath("none/vlm.m3u");
    EXPECT_EQ(PlayNodes(tree_, {folder_}, volumes_, PlayVerb::Enqueue, "p", unwritable, launcher_),
              "Can not create a playlist in the file: " + unwritable);
    // Neither failure reaches the launcher.
    EXPECT_TRUE(launcher_.opened.isEmpty());
    EXPECT_TRUE(launcher_.started.empty());
}

TEST_F(PlaybackTest, APlayerThatDoesNotStartIsAnError) {
    const QString temporary = dir_.filePath("vlm.m3u");
    launcher_.fails = true;
    struct Case {
        PlayVerb verb;
        QString setting;
        QString error;
    };
    // With Play and no setting, the error names the playlist that could not be opened; with
    // Enqueue, it names the program.
    for (const Case& c : {Case{PlayVerb::Play, "", "Can not start the player: " + temporary},
                          Case{PlayVerb::Enqueue, "nosuch %f", "Can not start the player: nosuch"}}) {
        EXPECT_EQ(PlayNodes(tree_, {folder_}, volumes_, c.verb, c.setting, temporary, launcher_), c.error);
    }
    // Each case tried the launcher exactly once.
    EXPECT_EQ(launcher_.opened.size() + launcher_.started.size(), 2u);
}

TEST_F(PlaybackTest, SavedPlaylistsAreRelativeBelowTheirFolder) {
    const QString inside = QFile::decodeName(disc_) + "/list.PLS";
    // The playlist lies inside the disc folder, so its entries are relative to it, and the
    // upper-case .PLS still selects the PLS format.
    EXPECT_EQ(SavePlaylist(tree_, {folder_}, volumes_, inside), "");
    EXPECT_EQ(Read(inside), "[playlist]\r\nFile1=Pop/-rf.mp3\r\nFile2=Pop/b.mp3\r\nNumberOfEntries=2\r\nVersion=2\r\n");
    const QString outside = dir_.filePath("list.m3u");
    EXPECT_EQ(SavePlaylist(tree_, {folder_}, volumes_, outside), "");
    // Saved in the parent folder, the entries go through the disc folder.
    EXPECT_EQ(Read(outside), "disc/Pop/-rf.mp3\r\ndisc/Pop/b.mp3\r\n");
    // Only the first line of the error is compared.
    EXPECT_EQ(SavePlaylist(tree_, {gone_}, volumes_, outside).left(44), "Can not find the source of the selected item");
    // The failed save leaves the earlier file as it was.
    EXPECT_EQ(Read(outside), "disc/Pop/-rf.mp3\r\ndisc/Pop/b.mp3\r\n");
}

TEST(NodeLookupTest, FullVolumeNamesThenNamesBelow) {
    CollectionTree tree = test::HeaderOnlyTree();
    const Position data = AppendVolume(tree, "DATA\\Audio");
    AppendFile(tree, 2, "a.mp3");
    AppendVolume(tree, "DATA");
    AppendFolder(tree, 2, "Audio");
    const Position inner = AppendFile(tree, 3, "b.mp3");
    // A volume name that contains a backslash is matched whole before the rest of the path is
    // split.
    EXPECT_EQ(NodeAtCataloguePath(tree, "DATA\\Audio"), data);
    EXPECT_EQ(NodeAtCataloguePath(tree, "DATA\\Audio\\b.mp3"), inner);  // not below the first volume
    // a.mp3 was appended right after the first volume, so it sits one position after it.
    EXPECT_EQ(NodeAtCataloguePath(tree, "DATA\\Audio\\a.mp3"), data + 1);
    // Names are compared case-sensitively, and a prefix of a name is no match.
    EXPECT_EQ(NodeAtCataloguePath(tree, "DATA\\audio\\b.mp3"), kNoPosition);
    EXPECT_EQ(NodeAtCataloguePath(tree, "DAT"), kNoPosition);
}

}  // namespace
}  // namespace velmora
