// The source selection dialog and the scan dialog over real folders of real audio files on a
// fake table of drives: the name edit, message 98, LastAddDir, the progress lines, Cancel and
// Escape, and the warning about places that could not be read.
#include "core/CollectionHeader.h"
#include "core/RecordCodec.h"
#include "scan/ui/ScanDialog.h"
#include "scan/ui/SourceDialog.h"
#include "platform/BackgroundJob.h"
#include "support/FakeVolumeTable.h"
#include "support/FolderTreeSelection.h"
#include "support/Heartbeat.h"
#include "support/ModalAnswers.h"
#include "support/ScanFakes.h"
#include "support/TestData.h"
#include "widgets/FolderTree.h"
#include "widgets/MessageWindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <semaphore>
#include <unistd.h>

using namespace velmora;
using test::AnswerNextMessage;
using test::WhenShown;

namespace {

// Presses the first button of the dialog's button box, which these tests take to be OK.
void ClickOk(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->buttons().first()->click();
}

// Walks all top-level widgets for a visible ScanDialog. It tells whether a message was shown while
// the scan dialog was still up.
bool ScanDialogVisible() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ScanDialog*>(widget) && widget->isVisible()) return true;
    }
    return false;
}

// Serves events until the dialog has selected its folder and read the source.
bool Read(const SourceDialog& dialog) {
    // `qWaitFor` keeps serving events until the dialog stops reading, or returns false on its
    // timeout so the caller's QVERIFY fails.
    return QTest::qWaitFor([&] { return !dialog.IsReading(); });
}

}  // namespace

// All slots share one temporary folder and one drive table set up in `initTestCase`. The later
// slots add their own folders under disc (slow, stuck, linked) beside Music, so the three audio
// files in Music stay as they are.
class ScanDialogsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    test::FakeVolumeTable volumes_;
    QString disc_, noDisc_, music_;

    // The dialogs get the Desktop folder made in `initTestCase` and the process's mount table file
    // as their places.
    FolderPlaces Places() const { return {dir_.filePath("Desktop"), QStringLiteral("/proc/self/mountinfo")}; }

private slots:
    void initTestCase() {
        disc_ = dir_.filePath("disc");
        noDisc_ = dir_.filePath("empty drive");
        music_ = disc_ + "/Music";
        for (const QString& folder : {dir_.filePath("Desktop"), music_ + "/Live", noDisc_}) QVERIFY(QDir().mkpath(folder));
        // Two MP3 files in Music and one Ogg file in Music/Live: the three files the scan test
        // expects to count.
        for (const char* name : {"cbr64_joint_id3v1.mp3", "vbr_mpeg2.mp3"}) {
            QVERIFY(QFile::copy(test::TestDataPath("mpeg/") + name, music_ + "/" + name));
        }
        QVERIFY(QFile::copy(test::TestDataPath("formats/ogg_mono_96k.ogg"), music_ + "/Live/live.ogg"));
        // The drive without a medium is given no volume information. Choosing it is what raises
        // "Can not read the selected drive!".
        volumes_.Add({"/", "/dev/root", "ext4"}, VolumeInformation{"host", 1})
            .Add({disc_, "/dev/sr0", "iso9660"}, VolumeInformation{"DISC", 77})
            .Add({noDisc_, "/dev/sr1", "iso9660"}, std::nullopt);
    }

    void TheNameFollowsTheSelection() {
        SourceDialog dialog(volumes_, "Add volume", music_, Places());
        QVERIFY(Read(dialog));
        QCOMPARE(dialog.windowTitle(), QString("Add volume"));
        QCOMPARE(dialog.Tree().SelectedPath(), QFile::encodeName(music_));
        QCOMPARE(dialog.NameEdit().text(), QString("Music"));
        // The expected names are the label for a mount point, empty for the drive without
        // information, and the folder's own name otherwise.
        QCOMPARE(dialog.NameEdit().maxLength(), 50);
        const struct {
            QString path;
            QString name;
        } cases[] = {{disc_, "DISC"}, {noDisc_, ""}, {music_ + "/Live", "Live"}};
        for (const auto& [path, name] : cases) {
            // `SelectAndWait` gives an invalid index when the path is not in the tree, so each
            // selection is checked before reading.
            QVERIFY(test::SelectAndWait(dialog.Tree(), QFile::encodeName(path)).isValid());
            QVERIFY(Read(dialog));
            QCOMPARE(dialog.NameEdit().text(), name);
        }
    }

    void ADriveWithoutMediumKeepsTheDialogOpenAndATypedNameLosesItsBackslashes() {
        QString lastAddDir = noDisc_;
        std::shared_ptr<test::SeenMessage> error;
        bool openAfterError = false;
        WhenShown<SourceDialog>([&](SourceDialog& dialog) {
            QVERIFY(Read(dialog));
            // The answer is armed before the click because the error message appears during
            // ClickOk and must be closed from there.
            error = AnswerNextMessage(1);
            ClickOk(dialog);
            openAfterError = dialog.isVisible();
            QVERIFY(test::SelectAndWait(dialog.Tree(), QFile::encodeName(music_)).isValid());
            QVERIFY(Read(dialog));
            // The backslash is taken out and the trailing space dropped, giving "Rock Pop". The
            // outer spaces of " My CD " below are kept.
            dialog.NameEdit().setText("Rock\\Pop ");
            ClickOk(dialog);
        });
        const std::optional<SourceChoice> choice = SelectSource(volumes_, "Add volume", lastAddDir, nullptr);
        QVERIFY(error && error->shown);
        QCOMPARE(error->caption, QString("Error"));
        QCOMPARE(error->text, QString("Can not read the selected drive!"));
        QVERIFY(openAfterError);
        QVERIFY(choice);
        QCOMPARE(choice->customName, QString("Rock Pop"));
        // The default name joins the drive label and the chosen folder's name with a backslash.
        QCOMPARE(choice->defaultName, QString("DISC\\Music"));
        QCOMPARE(choice->source.volume.serial, 77);
        QCOMPARE(QFile::decodeName(choice->source.path), music_);
        // OK stores the chosen folder back into lastAddDir. Escape below leaves it at disc_.
        QCOMPARE(lastAddDir, music_);

        WhenShown<SourceDialog>([](SourceDialog& dialog) {
            QVERIFY(Read(dialog));
            dialog.NameEdit().setText(" My CD ");
            ClickOk(dialog);
        });
        QCOMPARE(SelectSource(volumes_, "Add volume", lastAddDir, nullptr)->customName, QString(" My CD "));

        lastAddDir = disc_;
        WhenShown<SourceDialog>([](SourceDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        QVERIFY(!SelectSource(volumes_, "Add volume", lastAddDir, nullptr));
        QCOMPARE(lastAddDir, disc_);
    }

    // `exec` runs the scan and returns Accepted by itself when it ends. Afterwards the window
    // reads "Please wait", the button is disabled and the file line is empty.
    void TheScanShowsItsProgressAndClosesWhenItEnds() {
        CollectionTree tree;
        tree.Append(0, NewHeader(1));
        ScanRequest request;
        request.source = QFile::encodeName(music_);
        request.today = 2;
        ScanDialog dialog(volumes_, request, FileRecordAnalysers({}));
        QCOMPARE(dialog.windowTitle(), QString("Scanning"));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));

        QCOMPARE(dialog.windowTitle(), QString("Please wait"));
        QVERIFY(!dialog.findChild<QPushButton*>()->isEnabled());
        QCOMPARE(dialog.VolumeLine(), QString("Volume: DISC\\Music"));
        QCOMPARE(dialog.DirectoryLine(), "Directory: " + music_);
        QCOMPARE(dialog.FileLine(), QString("File: "));
        QCOMPARE(dialog.Outcome().files, 3);
        QCOMPARE(RecordName(dialog.Outcome().volume.Text(0)), std::string_view("DISC\\Music"));
        QCOMPARE(tree.Count(), 1);  // the collection is the caller's to change
    }

    void CancelAndEscapeStopTheScanAndNothingIsReportedAfterwards() {
        const QByteArray slow = QFile::encodeName(dir_.filePath("disc/slow"));
        // 100 files analysed at 20 ms each keep the scan busy long enough to be stopped in the
        // middle. The self-pointing loop.mp3 would be an unreadable place, and any warning about
        // it must not appear after a stop.
        for (int file = 0; file < 100; ++file) test::WriteFakeAudio(slow + "/" + QByteArray::number(file) + ".mp3", "5");
        QVERIFY(::symlink("loop.mp3", slow + "/loop.mp3") == 0);
        for (const bool escape : {false, true}) {
            CollectionTree tree;
            tree.Append(0, NewHeader(1));
            const std::string header(tree.Text(0));
            ScanRequest request;
            request.source = slow;
            WhenShown<ScanDialog>([escape](ScanDialog& dialog) {
                // Waits until a file has been reported, so Cancel or Escape land while the scan is
                // running.
                QTRY_VERIFY(dialog.FileLine().size() > QString("File: ").size());
                if (escape) {
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                } else {
                    dialog.findChild<QPushButton*>()->click();
                }
            });
            // Any message after the stop would be answered here. The test asserts it never shows,
            // then withdraws it before the next round arms its own.
            auto unexpected = AnswerNextMessage(1);
            const ScanRun run = RunScan(tree, volumes_, request,
                                        test::FakeAnalysers([](const QByteArray&) { ::usleep(20000); }), nullptr);
            QVERIFY(!run.completed);
            QCOMPARE(run.volume, kNoPosition);
            QCOMPARE(tree.Count(), 1);
            QCOMPARE(tree.Text(0), std::string_view(header));
            // Gives a late warning 50 ms to appear before checking that none did.
            QTest::qWait(50);
            QVERIFY(!unexpected->shown);
            unexpected->withdrawn = true;
        }
    }

    // A read that never returns, as on a network mount that stopped answering: the window goes on
    // serving events, and Cancel closes the dialog without waiting for the scan.
    void AScanStuckOnADriveIsLeftBehind() {
        const QByteArray stuck = QFile::encodeName(dir_.filePath("disc/stuck"));
        test::WriteFakeAudio(stuck + "/a.mp3", "5");
        CollectionTree tree;
        tree.Append(0, NewHeader(1));
        ScanRequest request;
        request.source = stuck;
        // The analyser blocks on this semaphore until the release below, standing for a read that
        // never answers.
        std::binary_semaphore answers(0);
        test::Heartbeat heartbeat;
        WhenShown<ScanDialog>([](ScanDialog& dialog) {
            QTRY_VERIFY(dialog.FileLine() == "File: a.mp3");
            QTest::qWait(300);
            // After 300 ms of the scan hanging, Cancel must close the dialog while the analysis is
            // still blocked.
            dialog.findChild<QPushButton*>()->click();
        });
        const ScanRun run = RunScan(tree, volumes_, request,
                                    test::FakeAnalysers([&answers](const QByteArray&) { answers.acquire(); }), nullptr);
        QVERIFY(!run.completed);
        QCOMPARE(tree.Count(), 1);
        QVERIFY2(heartbeat.Served(), heartbeat.Report());
        // Releases the blocked worker and waits up to 10 s for background work to end, so nothing
        // still waits on this local semaphore after it is destroyed.
        answers.release();
        QVERIFY(WaitForBackgroundWork(std::chrono::seconds(10)));
    }

    void PlacesThatCouldNotBeReadAreNamedOnceAfterTheDialogClosed() {
        const QString linked = dir_.filePath("disc/linked");
        QVERIFY(QDir().mkpath(linked));
        QVERIFY(QFile::copy(test::TestDataPath("mpeg/cbr64_joint_id3v1.mp3"), linked + "/a.mp3"));
        // b.mp3 is a dangling symlink, so the scan reads one file and names b.mp3 as unreadable.
        QVERIFY(::symlink("b.mp3", QFile::encodeName(linked + "/b.mp3")) == 0);
        CollectionTree tree;
        tree.Append(0, NewHeader(1));
        ScanRequest request;
        request.source = QFile::encodeName(linked);
        int warnings = 0;
        bool scanDialogOpen = true;
        QString text, caption;
        WhenShown<MessageWindow>([&](MessageWindow& window) {
            ++warnings;
            // Records whether the scan dialog was still visible when the warning appeared. It is
            // expected to have closed already.
            scanDialogOpen = ScanDialogVisible();
            text = window.findChild<QLabel*>("messageText")->text();
            caption = window.windowTitle();
            window.Button(1)->click();
        });
        const ScanRun run = RunScan(tree, volumes_, request, FileRecordAnalysers({}), nullptr);
        QVERIFY(run.completed);
        QCOMPARE(run.files, 1);
        QCOMPARE(run.volume, 1);
        QCOMPARE(warnings, 1);
        QVERIFY(!scanDialogOpen);
        QCOMPARE(caption, QString("Warning"));
        QCOMPARE(text, "Not all directories of the source are readable!\n" + linked + "/b.mp3");
    }
};

QTEST_MAIN(ScanDialogsTest)
#include "ScanDialogsTest.moc"
