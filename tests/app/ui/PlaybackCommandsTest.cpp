/*
 * Checks the Play, Enqueue and Save as playlist commands through the main window. A recording
 * launcher stands in for the player, and a fake volume table mounts the disc folder. Open writes a
 * two-volume collection, starts a window on it, and installs the launcher. The test then keeps a
 * pointer to the launcher to read which files it opened and which programs it started. Node finds
 * items by row, and cleanup drops the window after each test so every Open starts fresh.
 */
#include "app/Browser.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/PlaybackCommands.h"
#include "core/Collection.h"
#include "play/Playback.h"
#include "support/CollectionBuilder.h"
#include "support/FakeVolumeTable.h"
#include "support/FileContents.h"
#include "support/Heartbeat.h"
#include "support/ModalAnswers.h"
#include "support/RecordingLauncher.h"
#include "support/WindowTests.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace velmora;
using test::RecordingLauncher;

namespace {

using test::FileBytes;

}  // namespace

class PlaybackCommandsTest : public QObject {
    Q_OBJECT
private:
    // Holds the disc folder, the collection, the settings file and the XDG data folder set in
    // initTestCase.
    QTemporaryDir folder_;
    QString disc_;
    std::unique_ptr<MainWindow> window_;
    // Does not own the launcher. Playback owns it after SetLauncher, so it lives only as long as
    // window_.
    RecordingLauncher* launcher_ = nullptr;

    Browser& B() { return window_->CollectionBrowser(); }
    CollectionTree& Tree() { return window_->CurrentCollection().Tree(); }

    // Disc "CD" (serial 77) mounted at disc/ with Pop/a.mp3 and Pop/b.mp3; volume "Away" nowhere.
    void Open(const QString& enqueueCommand = {}) {
        Collection collection;
        CollectionTree& tree = collection.Tree();
        // Serial 77 matches the fake table's entry for disc_, so this volume is found there.
        // "Away" has serial 5, which no entry carries.
        test::AppendVolume(tree, "CD", {0, 0, 0, 0, 0, 77});
        test::AppendFolder(tree, 2, "Pop");
        test::AppendFile(tree, 3, "a.mp3");
        test::AppendFile(tree, 3, "b.mp3");
        test::AppendVolume(tree, "Away", {0, 0, 0, 0, 0, 5});
        test::AppendFile(tree, 2, "x.mp3");
        const QString path = folder_.filePath("play.col");
        QVERIFY(collection.Save(path, false).ok);

        auto settings = std::make_unique<QSettings>(folder_.filePath("settings.ini"), QSettings::IniFormat);
        auto volumes = std::make_unique<test::FakeVolumeTable>();
        volumes->Add({disc_, "/dev/sr0", "iso9660"}, VolumeInformation{"CD", 77});
        // The window takes ownership of the settings and the volume table, which is why both are
        // moved in.
        window_ = std::make_unique<MainWindow>(std::move(settings), std::move(volumes));
        window_->StartUp(path);
        // Set after StartUp, so it overrides whatever value StartUp read from the settings file.
        window_->AppSettings().EnqueueCommand = enqueueCommand;
        auto launcher = std::make_unique<RecordingLauncher>();
        launcher_ = launcher.get();
        window_->Playback().SetLauncher(std::move(launcher));
        window_->show();
        Refocus(window_->FileList());
    }
    // The offscreen platform does not give the activation back when the wait window closes, as a
    // window manager does.
    void Refocus(QWidget* view) {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        view->setFocus();
    }
    // Starts at the volume under the root and then follows each child row. Node(0, {0, 1}) is CD,
    // then Pop, then b.mp3.
    Position Node(int volumeRow, std::initializer_list<int> rows) {
        Position node = Tree().Child(0, volumeRow);
        for (int row : rows) node = Tree().Child(node, row);
        return node;
    }

private slots:
    void initTestCase() {
        SetMinimumStepTime(std::chrono::milliseconds(0));
        // Keeps whatever the program writes under the XDG data location inside the temporary
        // folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder_.filePath("data")));
        disc_ = folder_.filePath("disc");
        QVERIFY(QDir().mkpath(disc_ + "/Pop"));
        for (const char* name : {"/Pop/a.mp3", "/Pop/b.mp3"}) {
            // Opening the file for writing creates it empty. Only its existence matters to the
            // tests.
            QFile file(disc_ + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    // Destroys the window and with it the launcher, so launcher_ must not be used until the next
    // Open.
    void cleanup() { window_.reset(); }

    void KeysAndDoubleClickPlayTheSelectedFiles() {
        Open();
        B().SelectNode(Node(0, {0, 1}));  // b.mp3 in the list, focused
        QTest::keyClick(window_->FileList(), Qt::Key_F5);
        QCOMPARE(launcher_->opened, QStringList{TemporaryPlaylistPath()});
        // The playlist holds the mounted path of each file on its own line, each line ending in
        // CRLF.
        QCOMPARE(FileBytes(TemporaryPlaylistPath()), QFile::encodeName(disc_) + "/Pop/b.mp3\r\n");

        Refocus(window_->FileList());
        QTest::keyClick(window_->FileList(), Qt::Key_Return);
        // Return on the focused list plays as well, and opens the playlist again.
        QCOMPARE(launcher_->opened.size(), 2);
        Refocus(window_->FileList());
        const QTableView* list = window_->FileList();
        const QRect row = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        // The first click selects a.mp3 in row 0. The double-click then plays only that file.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(launcher_->opened.size(), 3);
        QCOMPARE(FileBytes(TemporaryPlaylistPath()), QFile::encodeName(disc_) + "/Pop/a.mp3\r\n");
        // Play only opens the playlist; no program is started unless Enqueue is used.
        QVERIFY(launcher_->started.empty());
    }

    // Locating a million files and writing their playlist run beside the window, which goes on
    // serving events; the player starts from the window thread afterwards.
    void PlayingALargeVolumeKeepsTheWindowServed() {
        Open();
        CollectionTree tree = test::HeaderOnlyTree();
        test::AppendVolume(tree, "CD", {0, 0, 0, 0, 0, 77});
        test::AppendFolder(tree, 2, "Pop");
        for (int i = 0; i < 1000000; ++i) test::AppendFile(tree, 3, std::to_string(i) + ".mp3");
        // Replaces the collection's tree directly, so the browser must rebuild its view before a
        // node can be selected.
        Tree() = std::move(tree);
        B().RebuildViewTree();
        B().SelectNode(Node(0, {}));
        window_->ViewTree()->setFocus();
        const test::Heartbeat heartbeat;
        QTest::keyClick(window_->ViewTree(), Qt::Key_F5);
        // Heartbeat reports whether the event loop kept running while F5 was being handled.
        QVERIFY2(heartbeat.Served(), heartbeat.Report());
        QCOMPARE(launcher_->opened, QStringList{TemporaryPlaylistPath()});
        QCOMPARE(FileBytes(TemporaryPlaylistPath()).count("\r\n"), 1000000);
    }

    void EnqueueStartsTheCommandOfTheSetting() {
        Open("player --queue");
        B().SelectNode(Node(0, {0}));  // the folder Pop, in the tree
        window_->ViewTree()->setFocus();
        QTest::keyClick(window_->ViewTree(), Qt::Key_F6);
        QCOMPARE(launcher_->started.size(), size_t(1));
        QCOMPARE(launcher_->started[0].program, QString("player"));
        // The command's first word becomes the program. The rest become arguments, with the
        // playlist path added last.
        QCOMPARE(launcher_->started[0].arguments, QStringList({"--queue", TemporaryPlaylistPath()}));
        QCOMPARE(FileBytes(TemporaryPlaylistPath()),
                 QFile::encodeName(disc_) + "/Pop/a.mp3\r\n" + QFile::encodeName(disc_) + "/Pop/b.mp3\r\n");
    }

    void APlayerThatDoesNotStartIsReported() {
        Open("velmora-no-such-player");
        // Makes the launcher report failure, so the error message names the command from the
        // setting.
        launcher_->fails = true;
        B().SelectNode(Node(0, {0}));
        const auto seen = test::AnswerNextMessage(1);
        window_->Actions().Enqueue1->trigger();
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->text, QString("Can not start the player: velmora-no-such-player"));
    }

    void PlaylistIsSavedRelativeToItsFolder() {
        Open();
        B().SelectNode(Node(0, {}));
        window_->ViewTree()->setFocus();
        QString proposed;
        QString chosen = disc_ + "/missing/all.pls";
        // The dialog function records the proposed path and returns chosen. Changing chosen later
        // changes the next answer.
        window_->Playback().SetSaveDialog([&](const QString& path) {
            proposed = path;
            return chosen;
        });
        const QString before = window_->AppSettings().PlayListSaveDir;
        const auto failed = test::AnswerNextMessage(1);
        window_->Actions().Playlist1->trigger();
        QTRY_VERIFY(failed->shown);
        // The missing folder makes the write fail before any file is made.
        QCOMPARE(window_->AppSettings().PlayListSaveDir, before);  // a folder that took no file is not remembered

        chosen = disc_ + "/all.pls";
        window_->Actions().Playlist1->trigger();
        QCOMPARE(QFileInfo(proposed).fileName(), QString("CD"));
        // Entries are written relative to the playlist's folder (disc_), numbered from 1, with
        // their count and version after them.
        QCOMPARE(FileBytes(chosen),
                 QByteArray("[playlist]\r\nFile1=Pop/a.mp3\r\nFile2=Pop/b.mp3\r\nNumberOfEntries=2\r\nVersion=2\r\n"));
        QCOMPARE(window_->AppSettings().PlayListSaveDir, disc_);
    }

    void APlaylistIsNeverSavedOverTheOpenCollection() {
        Open();
        const QString collection = folder_.filePath("play.col");
        const QByteArray before = FileBytes(collection);
        B().SelectNode(Node(0, {}));
        window_->ViewTree()->setFocus();
        window_->Playback().SetSaveDialog([&](const QString&) { return collection; });
        const auto seen = test::AnswerNextMessage(1);
        window_->Actions().Playlist1->trigger();
        QTRY_VERIFY(seen->shown);
        // The collection's bytes are compared after the message, so a failed check means the file
        // was changed.
        QVERIFY(seen->text.startsWith("The file is the collection being read; choose another file:"));
        QCOMPARE(FileBytes(collection), before);
    }

    void AVolumeOnNoDriveShowsItsLabelAndSerial() {
        Open();
        B().SelectNode(Node(1, {0}));
        const auto seen = test::AnswerNextMessage(1);
        window_->Actions().Play1->trigger();
        QTRY_VERIFY(seen->shown);
        // The message gives the label and serial of the volume, since no drive in the fake table
        // has serial 5.
        QCOMPARE(seen->text, QString("Can not find the source of the selected item\nDrive label: \"Away\"\n"
                                     "Drive serial: 5"));
        QVERIFY(launcher_->opened.isEmpty());
    }
};

VELMORA_WINDOW_TEST(PlaybackCommandsTest)
#include "PlaybackCommandsTest.moc"
