// The check tool's window offscreen: a run over a folder tree lists its problems, shows each
// folder in the caption while it runs, and gives the window back; the folder it works on is the
// one highlighted, named in a question before anything is written.
#include "platform/Settings.h"
#include "support/FakeVolumeTable.h"
#include "support/Heartbeat.h"
#include "support/HungVolumeTable.h"
#include "support/ModalAnswers.h"
#include "support/MpegStream.h"
#include "support/WindowTests.h"
#include "tools/ui/CheckDialog.h"
#include "widgets/DriveFolderPicker.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace velmora;

namespace {

// Serves events until the picker's drives and folder are read and shown.
bool Listed(const CheckDialog& dialog) {
    return QTest::qWaitFor([&] { return !dialog.Picker()->IsBusy(); });
}

}  // namespace

class CheckDialogTest : public QObject {
    Q_OBJECT
private slots:
    // A listing abandoned with its window still reads the drives: it ends before they go.
    void cleanup() { QVERIFY(WaitForBackgroundWork(std::chrono::seconds(10))); }

    void ACheckListsTheProblemsOfTheFolderTree() {
        QTemporaryDir dir;
        const QString good = dir.filePath("music/Night Owls [Blue Hours] 1979");
        const QString bad = dir.filePath("music/night owls live at a hall whose name runs on and on and on 1979");
        QVERIFY(QDir().mkpath(good) && QDir().mkpath(bad));
        test::WriteBytes(good + "/101 Night Owls [Low Tide].mp3", test::MpegFrames(test::kMpeg1Layer3At128, 77));
        test::WriteBytes(good + "/102 Night Owls [High Tide].MP3", test::MpegFrames(test::kMpeg1Layer3At128, 77));
        test::WriteBytes(good + "/cover.jpg", test::Bytes(16));
        test::WriteBytes(bad + "/01 Low Tide.mp3", test::MpegFrames(test::kMpeg1Layer3At128, 77));
        test::FakeVolumeTable drives;
        drives.Add({dir.path(), "/dev/sdb1", "ext4"}, VolumeInformation{"music", 1});

        Settings settings;
        CheckDialog dialog(drives, settings);
        QCOMPARE(dialog.windowTitle(), QString("Check"));
        dialog.Picker()->SetFolder(QFile::encodeName(good));
        QVERIFY(Listed(dialog));
        QCOMPARE(dialog.Picker()->Files()->count(), 2);  // "*.mp?", case ignored
        dialog.Picker()->SetFolder(QFile::encodeName(dir.filePath("music")));
        QVERIFY(Listed(dialog));
        QSignalSpy captions(&dialog, &QWidget::windowTitleChanged);
        const auto question = test::AnswerNextMessage(1);
        dialog.CheckButton()->click();
        QVERIFY(question->shown);

        QTreeWidget* problems = dialog.Problems();
        QCOMPARE(problems->topLevelItemCount(), 1);
        QCOMPARE(problems->topLevelItem(0)->text(0), bad);
        QCOMPARE(problems->topLevelItem(0)->text(1), QString("Name"));
        QCOMPARE(dialog.Summary(), QString("3 folders checked, 1 with problems"));
        // The path column fits the long path and stays one the user can widen.
        QVERIFY(problems->columnWidth(0) >= problems->fontMetrics().horizontalAdvance(bad));
        QCOMPARE(problems->header()->sectionResizeMode(0), QHeaderView::Interactive);
        QVERIFY(QFile::exists(good + "/Night Owls [Blue Hours] 1979.txt"));
        QVERIFY(QFile::exists(good + "/Night Owls [Blue Hours] 1979.m3u"));
        QStringList shown;
        for (const QList<QVariant>& caption : captions) shown << caption.front().toString();
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown.front(), "Check: " + dir.filePath("music"));
        QVERIFY(shown.contains("Check: " + good) && shown.contains("Check: " + bad));
        QCOMPARE(shown.back(), QString("Check"));
        QVERIFY(dialog.isEnabled());
    }

    // The user single-clicks one album among others: Check asks about that album alone, writes
    // nothing when declined and only there when confirmed; the next start is there again.
    void TheHighlightedFolderIsTheOneChecked() {
        QTemporaryDir dir;
        const QString music = dir.filePath("music");
        const QString album = music + "/Night Owls [Blue Hours] 1979";
        const QString other = music + "/[Hits] 2001";
        QVERIFY(QDir().mkpath(album) && QDir().mkpath(other));
        test::WriteBytes(album + "/101 Night Owls [Low Tide].mp3", test::MpegFrames(test::kMpeg1Layer3At128, 77));
        test::WriteBytes(other + "/203 [Song].mp3", test::MpegFrames(test::kMpeg1Layer3At128, 77));
        const test::Bytes untouched = test::ReadBytes(other + "/203 [Song].mp3");
        test::FakeVolumeTable drives;
        drives.Add({dir.path(), "/dev/sdb1", "ext4"}, VolumeInformation{"music", 1});
        Settings settings;
        settings.LastEditDir = music;

        CheckDialog dialog(drives, settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveFolderPicker& picker = *dialog.Picker();
        QVERIFY(Listed(dialog));
        QCOMPARE(picker.Folder(), QFile::encodeName(music));
        QCOMPARE(picker.PathEdit()->text(), music);
        QListWidget* folders = picker.Folders();
        const QList<QListWidgetItem*> found = folders->findItems("Night Owls [Blue Hours] 1979", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(found[0]).center());
        QVERIFY(Listed(dialog));
        QCOMPARE(picker.Folder(), QFile::encodeName(album));
        QCOMPARE(picker.PathEdit()->text(), album);
        QCOMPARE(picker.Files()->count(), 1);

        const auto declined = test::AnswerNextMessage(2);
        dialog.CheckButton()->click();
        QVERIFY(declined->shown);
        // The text is wrapped, at blanks among others.
        const auto withoutBlanks = [](QString text) { return text.remove(u' ').remove(u'\n'); };
        QVERIFY2(withoutBlanks(declined->text).contains(withoutBlanks(album)), qPrintable(declined->text));
        QVERIFY(!QFile::exists(album + "/Night Owls [Blue Hours] 1979.txt"));

        const auto confirmed = test::AnswerNextMessage(1);
        dialog.CheckButton()->click();
        QVERIFY(confirmed->shown);
        QCOMPARE(dialog.Problems()->topLevelItemCount(), 0);
        QVERIFY(QFile::exists(album + "/Night Owls [Blue Hours] 1979.txt"));
        QVERIFY(!QFile::exists(other + "/[Hits] 2001.txt") && !QFile::exists(music + "/.m3u"));
        QCOMPARE(test::ReadBytes(other + "/203 [Song].mp3"), untouched);
        dialog.reject();
        QCOMPARE(settings.LastEditDir, album);
    }

    // A check of 5 000 files runs off the window thread: the window serves its events all along.
    void TheWindowAnswersWhileAFolderTreeIsChecked() {
        QTemporaryDir dir;
        const test::Bytes audio = test::MpegFrames(test::kMpeg1Layer3At128, 40);  // a second: the shortest checked
        for (int album = 1; album <= 100; ++album) {
            const QString folder = dir.filePath(QString("music/Night Owls [Album %1] 1979").arg(album, 3, 10, QChar('0')));
            QVERIFY(QDir().mkpath(folder));
            for (int track = 1; track <= 50; ++track) {
                test::WriteBytes(folder + QString("/1%1 Night Owls [Song %1].mp3").arg(track, 2, 10, QChar('0')), audio);
            }
        }
        test::FakeVolumeTable drives;
        drives.Add({dir.path(), "/dev/sdb1", "ext4"}, VolumeInformation{"music", 1});
        Settings settings;
        CheckDialog dialog(drives, settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.Picker()->SetFolder(QFile::encodeName(dir.filePath("music")));
        QVERIFY(Listed(dialog));
        test::AnswerNextMessage(1);
        const test::Heartbeat heartbeat;
        dialog.CheckButton()->click();
        QVERIFY2(heartbeat.Served(), heartbeat.Report());
        QCOMPARE(dialog.Problems()->topLevelItemCount(), 0);
        QCOMPARE(dialog.Summary(), QString("101 folders checked, 0 with problems"));
        QVERIFY(QFile::exists(dir.filePath("music/Night Owls [Album 100] 1979/Night Owls [Album 100] 1979.m3u")));
    }

    // A drive that does not answer is probed off the window thread: the folder is listed and the
    // window serves its events meanwhile, and it closes at once, leaving the probe behind.
    void AHungDriveHoldsUpNothing() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("a")));
        test::FakeVolumeTable answering;
        answering.Add({dir.path(), "/dev/sdb1", "ext4"}, VolumeInformation{"music", 1});
        test::HungVolumeTable drives(answering, dir.path(), std::chrono::seconds(3));
        Settings settings;
        settings.LastEditDir = dir.filePath("a");
        const test::Heartbeat heartbeat;
        {
            CheckDialog dialog(drives, settings);
            dialog.show();
            QTRY_COMPARE(dialog.Picker()->Folder(), QFile::encodeName(dir.filePath("a")));
            QTest::qWait(300);
            QVERIFY(dialog.Picker()->IsBusy());
            QCOMPARE(dialog.Picker()->Drives()->count(), 0);
        }
        QVERIFY2(heartbeat.Served(), heartbeat.Report());
        drives.Release();
        QVERIFY(WaitForBackgroundWork(std::chrono::seconds(10)));
    }

    // A typed path lists that folder; a path that is no folder is named in an error message and
    // the folder in use stays.
    void APathCanBeTyped() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("a/b")));
        test::WriteBytes(dir.filePath("a/b/x.mp3"), test::MpegFrames(test::kMpeg1Layer3At128, 3));
        test::FakeVolumeTable drives;
        drives.Add({dir.path(), "/dev/sdb1", "ext4"}, VolumeInformation{"music", 1});
        Settings settings;
        CheckDialog dialog(drives, settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* path = dialog.Picker()->PathEdit();
        struct Case {
            QString typed;
            QString folder;  // the folder in use afterwards
            QString error;
        };
        const QString b = dir.filePath("a/b");
        for (const Case& c : {Case{b + "/", b, {}},
                              Case{b + "/x.mp3", b, "The file doesn't exist: " + b + "/x.mp3"},
                              Case{dir.filePath("gone"), b, "The file doesn't exist: " + dir.filePath("gone")}}) {
            path->setFocus();
            path->selectAll();
            QTest::keyClicks(path, c.typed);
            const auto seen = test::AnswerNextMessage(1);
            if (c.error.isEmpty()) seen->withdrawn = true;
            QTest::keyClick(path, Qt::Key_Return);
            QVERIFY(Listed(dialog));
            QCOMPARE(seen->shown ? seen->text.remove('\n') : QString(), c.error);
            QCOMPARE(dialog.Picker()->Folder(), QFile::encodeName(c.folder));
            QCOMPARE(path->text(), c.folder);
            QVERIFY(dialog.isVisible());
        }
        QCOMPARE(dialog.Picker()->Files()->count(), 1);
    }
};

VELMORA_WINDOW_TEST(CheckDialogTest)
#include "CheckDialogTest.moc"
