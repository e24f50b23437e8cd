// Search (F3) from the main window: a search in the collection whose chosen row is selected in the
// browser, and a search on a drive that leaves the collection exactly as it was.
#include "app/Browser.h"
#include "app/FileListModel.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "core/Collection.h"
#include "core/RecordCodec.h"
#include "scan/ui/SourceDialog.h"
#include "search/ui/FindDialog.h"
#include "search/ui/ResultListModel.h"
#include "search/ui/ResultWindow.h"
#include "support/CollectionBuilder.h"
#include "support/FakeVolumeTable.h"
#include "support/Heartbeat.h"
#include "support/ModalAnswers.h"
#include "support/SampleCollection.h"
#include "support/ScopedEnvironment.h"
#include "support/TestData.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;
using test::WhenShown;

// All slots share one main window, opened once in initTestCase on the sample collection and a
// drive table with one drive. QtTest runs the slots in declaration order, and the large-collection
// test reopens the sample before the drive test compares texts.
class SearchCommandsTest : public QObject {
    Q_OBJECT
private:
    // Holds the home folder, settings.ini, sample.col and the fake drive's files, all for as long
    // as the test object lives.
    QTemporaryDir dir_;
    test::ScopedEnvironment environment_;
    std::unique_ptr<MainWindow> window_;

    // Returns the text of every record in position order, the record at position 0 included, so
    // that two calls can be compared whole.
    std::vector<std::string> Texts() {
        const CollectionTree& tree = window_->CurrentCollection().Tree();
        std::vector<std::string> texts;
        for (Position p = 0; p < tree.Count(); ++p) texts.emplace_back(tree.Text(p));
        return texts;
    }

private slots:
    void initTestCase() {
        QVERIFY(QDir().mkpath(dir_.filePath("home")));
        // HOME and XDG_CONFIG_HOME point into the temporary folder before the window exists, so
        // nothing it writes lands in the real home.
        environment_.Set("HOME", QFile::encodeName(dir_.filePath("home")))
            .Set("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("home/.config")));
        QVERIFY(test::WriteSampleCollection(dir_.filePath("sample.col")));
        const QString drive = dir_.filePath("drive");
        QVERIFY(QDir().mkpath(drive + "/Music/Rock"));
        QVERIFY(QFile::copy(test::TestDataPath("mpeg/cbr64_joint_id3v1.mp3"), drive + "/Music/Rock/b.mp3"));
        auto drives = std::make_unique<test::FakeVolumeTable>();
        // The drive is known as STICK with serial 77. The table moves into the window on the next
        // line, so drives is empty after it.
        drives->Add({drive, "/dev/sdz1", "vfat"}, VolumeInformation{"STICK", 77});
        window_ = std::make_unique<MainWindow>(
            std::make_unique<QSettings>(dir_.filePath("settings.ini"), QSettings::IniFormat), std::move(drives));
        window_->StartUp(dir_.filePath("sample.col"));
        window_->show();
        window_->activateWindow();  // the offscreen platform does not give it back after the wait window
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void ChosenRowIsSelectedInTheBrowser() {
        QString caption;
        // Handlers are set before the action that opens each window. trigger() returns only after
        // the dialogs have run, so caption is already filled when it is compared.
        WhenShown<FindDialog>([&](FindDialog& dialog) {
            dialog.Pages().setCurrentIndex(FindDialog::NamePage);
            dialog.NameText().setEditText("b.mp3");
            WhenShown<ResultWindow>([&](ResultWindow& results) {
                caption = results.windowTitle();
                // Row 1 is the second of the two matches. Return chooses it, and the checks below
                // look for its record as the current row of the file list.
                results.List().setCurrentIndex(results.Model().index(1, 0));
                QTest::keyClick(&results.List(), Qt::Key_Return);
            });
            dialog.FindButton().click();
        });
        window_->Actions().Search1->trigger();
        QCOMPARE(caption, QString("Found: Name (b.mp3): 2"));
        const QModelIndex row = window_->FileList()->currentIndex();
        QVERIFY(row.isValid());
        // PositionAt maps the file list row back to a tree position, whose record name must be
        // readme.b.mp3.
        const Position chosen = window_->CollectionBrowser().ListModel().PositionAt(row.row());
        QCOMPARE(QString::fromStdString(std::string(RecordName(window_->CurrentCollection().Tree().Text(chosen)))),
                 QString("readme.b.mp3"));
    }

    // A million files: the searches run beside the window, which goes on serving its events, and
    // the duplicate finder says when it sorts.
    void SearchesOfALargeCollectionKeepTheWindowServed() {
        Collection& collection = window_->CurrentCollection();
        // The path is kept so the sample can be reopened at the end, leaving the next test the
        // collection it expects.
        const QString sample = collection.CurrentCollection();
        collection.New();  // nothing reads the tree while it is replaced
        collection.Tree() = test::ManyFilesTree(1000000);
        // The browser's view tree is rebuilt from the new tree before any search runs, and again
        // after the reopen below.
        window_->CollectionBrowser().RebuildViewTree();
        for (const int page : {int(FindDialog::NamePage), int(FindDialog::DuplicatesPage)}) {
            QStringList steps;
            QTimer watch;
            // The wait window's text is polled every 5 ms and recorded once per distinct non-empty
            // value, in the order seen. A step shorter than one tick can be missed.
            connect(&watch, &QTimer::timeout, [&steps] {
                const QString text = WaitWindowText();
                if (!text.isEmpty() && !steps.contains(text)) steps << text;
            });
            watch.start(5);
            WhenShown<FindDialog>([page](FindDialog& dialog) {
                dialog.Pages().setCurrentIndex(page);
                dialog.NameText().setEditText("no such name");
                dialog.CompareCheck(0).setChecked(true);
                test::AnswerNextMessage(1);  // "There are no matches."
                dialog.FindButton().click();
            });
            // The heartbeat spans the whole trigger, so Served() tells whether events kept being
            // handled while the search worked. Report() is printed on failure.
            const test::Heartbeat heartbeat;
            window_->Actions().Search1->trigger();
            QVERIFY2(heartbeat.Served(), heartbeat.Report());
            if (page == FindDialog::DuplicatesPage) {
                // Only the duplicate search is held to its exact steps. The name search is checked
                // for the heartbeat alone.
                QCOMPARE(steps, QStringList({"Copy all selected\nobjects...", "Sorting..."}));
            }
        }
        QVERIFY(collection.Open(sample).ok);
        window_->CollectionBrowser().RebuildViewTree();
    }

    void DriveSearchLeavesTheCollectionAsItWas() {
        const std::vector<std::string> before = Texts();
        QVERIFY(!window_->CurrentCollection().CollectionChanged());
        // The source dialog opens on LastAddDir, so accepting it picks drive/Music, the folder
        // above Rock.
        window_->AppSettings().LastAddDir = dir_.filePath("drive/Music");
        QString directory;
        WhenShown<FindDialog>([&](FindDialog& dialog) {
            dialog.Pages().setCurrentIndex(FindDialog::NamePage);
            dialog.NameText().setEditText("b");
            WhenShown<SourceDialog>([&](SourceDialog& source) {
                WhenShown<ResultWindow>([&](ResultWindow& results) {
                    // Column 1 of the first result row holds the folder of the file found,
                    // expected to be drive/Music/Rock.
                    directory = results.Model().data(results.Model().index(0, 1), Qt::DisplayRole).toString();
                    results.reject();
                });
                source.findChild<QDialogButtonBox*>()->buttons().first()->click();
            });
            dialog.OnDriveButton().click();
        });
        window_->Actions().Search1->trigger();
        QCOMPARE(directory, dir_.filePath("drive/Music/Rock"));
        // The drive search must neither alter any record nor mark the collection changed.
        QVERIFY(Texts() == before);
        QVERIFY(!window_->CurrentCollection().CollectionChanged());
    }
};

QTEST_MAIN(SearchCommandsTest)
#include "SearchCommandsTest.moc"
