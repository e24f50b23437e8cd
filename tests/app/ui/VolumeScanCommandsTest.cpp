// Add and Update from the main window over real folders of real audio files on a fake table of
// drives: the existing-volume question, updates by serial number from another mount point or from
// a picked source, cancelled scans and sources without audio files, with the header in step.
#include "app/Browser.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/ViewTreeModel.h"
#include "core/Collection.h"
#include "core/CollectionHeader.h"
#include "core/RecordCodec.h"
#include "scan/ui/ScanDialog.h"
#include "scan/ui/SourceDialog.h"
#include "support/FakeVolumeTable.h"
#include "support/LoopDisc.h"
#include "support/ModalAnswers.h"
#include "support/ScopedEnvironment.h"
#include "support/TestData.h"
#include "widgets/FolderTree.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using test::AnswerNextMessage;
using test::WhenShown;

namespace {

// A message as the window shows it, wrapped, compared without its blanks and line breaks.
QString Unwrapped(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Presses the buttons of the next message windows in turn and records their texts.
void AnswerMessages(std::shared_ptr<QStringList> texts, std::vector<int> buttons) {
    // An empty list registers nothing, so a chain ends after its last button.
    if (buttons.empty()) return;
    // Each handler records its message, presses its button and then registers a handler for the
    // remaining buttons. With {2, 1}, the first message gets button 2 and the second gets button
    // 1. The buttons are copied into each handler, so they outlive this call.
    WhenShown<MessageWindow>([texts, buttons](MessageWindow& window) {
        texts->append(Unwrapped(window.findChild<QLabel*>("messageText")->text()));
        window.Button(buttons.front())->click();
        AnswerMessages(texts, std::vector<int>(buttons.begin() + 1, buttons.end()));
    });
}
// The texts list is shared with every handler in the chain, so the caller can read it after the
// triggering action returns.
std::shared_ptr<QStringList> AnswerMessages(std::vector<int> buttons) {
    auto texts = std::make_shared<QStringList>();
    AnswerMessages(texts, std::move(buttons));
    return texts;
}

// Picks the folder the dialog opened on, with the name typed (none: the name it proposed).
void AcceptSourceDialog(std::optional<QString> name = std::nullopt, QString* caption = nullptr) {
    WhenShown<SourceDialog>([name, caption](SourceDialog& dialog) {
        // Waiting until the dialog stops reading lets its proposed name arrive before a typed name
        // replaces it.
        QVERIFY(QTest::qWaitFor([&] { return !dialog.IsReading(); }));  // the name it proposes is in
        if (caption) *caption = dialog.windowTitle();
        if (name) dialog.NameEdit().setText(*name);
        // The first button of the box accepts the folder the dialog opened on.
        dialog.findChild<QDialogButtonBox*>()->buttons().first()->click();
    });
}

// One volume as the tests compare it: its name, its fourth number (the file count) and its sixth
// (the serial, such as 77 for DISC). Default equality lets whole vectors be compared.
struct VolumeSeen {
    std::string name;
    int files;
    int serial;
    bool operator==(const VolumeSeen&) const = default;
};

}  // namespace

class VolumeScanCommandsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    test::ScopedEnvironment environment_;
    // Points into the table the window owns. It is valid from init until cleanup destroys the
    // window.
    test::FakeVolumeTable* drives_ = nullptr;
    std::unique_ptr<MainWindow> window_;

    void OpenWindow(std::unique_ptr<VolumeTable> drives) {
        window_ = std::make_unique<MainWindow>(
            std::make_unique<QSettings>(dir_.filePath("settings.ini"), QSettings::IniFormat), std::move(drives));
        window_->StartUp();  // shows the window
        window_->activateWindow();  // the offscreen platform does not give it back after the wait window
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    CollectionTree& Tree() { return window_->CurrentCollection().Tree(); }
    MainActions& Actions() { return window_->Actions(); }

    // A medium mounted at dir/mountPoint with real audio files in its folders.
    QString Mount(const QString& mountPoint, const QString& label, int serial, const QStringList& files) {
        // Each file is a copy of the same test MP3, with its parent folders made first. The root
        // is made even when files is empty, and the medium is registered at that mount point with
        // its label and serial.
        const QString root = dir_.filePath(mountPoint);
        for (const QString& file : files) {
            const QString path = root + "/" + file;
            QDir().mkpath(QFileInfo(path).path());
            QFile::copy(test::TestDataPath("mpeg/cbr64_joint_id3v1.mp3"), path);
        }
        QDir().mkpath(root);
        drives_->Add({root, "/dev/" + mountPoint, "vfat"}, VolumeInformation{label, serial});
        return root;
    }

    void Add(const QString& folder, std::optional<QString> name = std::nullopt) {
        // The source dialog opens on LastAddDir, and the handler set next accepts it when Add1
        // opens it.
        window_->AppSettings().LastAddDir = folder;
        AcceptSourceDialog(std::move(name));
        Actions().Add1->trigger();
    }

    void SelectVolume(Position volume) {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        window_->ViewTree()->setFocus();
        window_->ViewTree()->setCurrentIndex(window_->CollectionBrowser().TreeModel().IndexOf(volume));
        QVERIFY(Actions().Update1->isEnabled());
    }

    std::vector<VolumeSeen> Volumes() {
        std::vector<VolumeSeen> volumes;
        // Walks the volumes as siblings, from the first child of position 0 until kNoPosition.
        for (Position volume = Tree().FirstChild(0); volume != kNoPosition; volume = Tree().NextSibling(volume)) {
            RecordNumberFields numbers{};
            RecordNumbers(Tree().Text(volume), numbers);
            volumes.push_back({std::string(RecordName(Tree().Text(volume))), numbers[3], numbers[5]});
        }
        return volumes;
    }

    Position SelectedVolume() {
        return window_->CollectionBrowser().TreeModel().PositionOf(window_->ViewTree()->currentIndex());
    }

    void VerifyHeaderInStep() {
        RecordNumberFields header{}, summed{};
        RecordNumbers(Tree().Text(0), header);
        // Only the first four fields are compared, so the date passed to SummedHeader has no
        // effect on the result.
        RecordNumbers(SummedHeader(Tree(), 0), summed);
        for (int field = 0; field < 4; ++field) QCOMPARE(header[field], summed[field]);
    }

private slots:
    void initTestCase() {
        QVERIFY(QDir().mkpath(dir_.filePath("home")));
        environment_.Set("HOME", QFile::encodeName(dir_.filePath("home")))
            .Set("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("home/.config")));
    }

    void init() {
        auto drives = std::make_unique<test::FakeVolumeTable>();
        // Each test gets a new table holding only /, labelled host with serial 1. drives_ is taken
        // before the table moves into the window.
        drives->Add({"/", "/dev/root", "ext4"}, VolumeInformation{"host", 1});
        drives_ = drives.get();
        OpenWindow(std::move(drives));
    }

    void cleanup() { window_.reset(); }

    void AddingAFolderAgainAsksForEachVolumeOfIt() {
        const QString music = Mount("add", "DISC", 77, {"Music/a.mp3", "Music/b.mp3", "Music/c.mp3"}) + "/Music";
        // The first add becomes position 1, the first volume, and is selected.
        Add(music, "");
        QCOMPARE(Volumes(), (std::vector<VolumeSeen>{{"DISC\\Music", 3, 77}}));
        QCOMPARE(SelectedVolume(), 1);
        QVERIFY(window_->CurrentCollection().CollectionChanged());
        QVERIFY(Actions().Save1->isEnabled());

        // Button 2 declines the update, so the same folder is added again as a second volume,
        // which becomes current.
        auto no = AnswerMessages({2});
        Add(music, "");
        QCOMPARE(*no, QStringList{Unwrapped(
                          "The selected volume already exists in the collection. Would you like to update it?")});
        QCOMPARE(Volumes(), (std::vector<VolumeSeen>{{"DISC\\Music", 3, 77}, {"DISC\\Music", 3, 77}}));
        const Position second = Tree().NextSibling(1);
        QCOMPARE(SelectedVolume(), second);
        VerifyHeaderInStep();

        // No for the first, Yes for the second: the second is updated in place.
        QVERIFY(QFile::copy(music + "/a.mp3", music + "/d.mp3"));
        auto noThenYes = AnswerMessages({2, 1});
        Add(music, "Renamed");
        QCOMPARE(noThenYes->size(), 2);
        // The second volume grows from 3 to 4 files and keeps the name DISC\Music, even though
        // Renamed was typed.
        QCOMPARE(Volumes(), (std::vector<VolumeSeen>{{"DISC\\Music", 3, 77}, {"DISC\\Music", 4, 77}}));
        QCOMPARE(SelectedVolume(), second);
        VerifyHeaderInStep();

        const std::string before(Tree().Text(0));
        // Button 3 cancels at the first question: no volume is added and the header keeps its
        // text.
        auto cancel = AnswerMessages({3});
        Add(music);
        QCOMPARE(cancel->size(), 1);
        QCOMPARE(Volumes().size(), 2u);
        QCOMPARE(Tree().Text(0), std::string_view(before));
    }

    void TheDriveRootAndAFolderOfTheSameMediumAreDifferentSources() {
        const QString root = Mount("root", "STICK", 5, {"a.mp3", "Music/b.mp3"});
        Add(root);
        // The handler catches any message. The test checks that it was never shown, then withdraws
        // it so that no later message is answered by it.
        auto unexpected = AnswerNextMessage(0);
        Add(root + "/Music");
        QVERIFY(!unexpected->shown);
        unexpected->withdrawn = true;
        // The name proposed for a folder is its own name.
        QCOMPARE(Volumes(), (std::vector<VolumeSeen>{{"STICK", 2, 5}, {"Music\\Music", 1, 5}}));
        VerifyHeaderInStep();
    }

    void UpdateFindsTheMediumBySerialNumberWhereverItIsMounted() {
        const QString first = Mount("cd1", "CD", 500, {"Music/a.mp3", "Music/b.mp3"});
        Add(first + "/Music", "");
        SelectVolume(1);
        const std::string volumeBefore(Tree().Text(1));

        // The medium leaves cd1 and returns at cd2 with a third file, under the same label and
        // serial 500.
        drives_->Remove(first);
        const QString second = Mount("cd2", "CD", 500, {"Music/a.mp3", "Music/b.mp3", "Music/c.mp3"});
        auto no = AnswerNextMessage(2);
        Actions().Update1->trigger();
        QCOMPARE(Unwrapped(no->text), Unwrapped("Do you really want to update this volume?"));
        QCOMPARE(Tree().Text(1), std::string_view(volumeBefore));

        SelectVolume(1);
        auto yes = AnswerNextMessage(1);
        Actions().Update1->trigger();
        QVERIFY(yes->shown);
        // Accepting rescans from cd2, found by serial 500: there is still one volume, now with 3
        // files.
        QCOMPARE(Volumes(), (std::vector<VolumeSeen>{{"CD\\Music", 3, 500}}));
        QCOMPARE(SelectedVolume(), 1);
        VerifyHeaderInStep();

        // The folder is gone from the medium.
        QVERIFY(QDir(second).rename("Music", "Moved"));
        SelectVolume(1);
        const std::string header(Tree().Text(0));
        auto error = AnswerNextMessage(1);
        // Update2 looks for second/Music, which has been renamed. It reports an error naming that
        // path and leaves the header unchanged.
        Actions().Update2->trigger();
        QCOMPARE(error->caption, QString("Error"));
        QCOMPARE(Unwrapped(error->text), Unwrapped("Can not find the source of the selected item: " + second + "/Music"));
        QCOMPARE(Tree().Text(0), std::string_view(header));

        // No drive carries the medium: the user picks the source.
        drives_->Remove(second);
        SelectVolume(1);
        // With serial 500 on no drive, the source dialog titled Update volume opens on Moved,
        // which lies on the / entry.
        window_->AppSettings().LastAddDir = second + "/Moved";
        QString caption;
        AcceptSourceDialog("", &caption);
        Actions().Update1->trigger();
        QCOMPARE(caption, QString("Update volume"));
        // A folder on / takes that drive's label and serial. The name is host followed by the path
        // with each / turned into \, and the serial is 1.
        QCOMPARE(Volumes(), (std::vector<VolumeSeen>{{"host" + QString(second + "/Moved").replace('/', '\\').toStdString(), 3, 1}}));
        VerifyHeaderInStep();
    }

    void UpdateFindsARealDiscMountedElsewhere() {
        OpenWindow(nullptr);  // this computer's drives
        QTemporaryDir dir;
        const QString first = dir.filePath("first"), second = dir.filePath("second");
        QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
        {
            // The block ends the first disc object before a second one is made on the same dir at
            // second. Where a disc cannot be made, the test is skipped.
            const test::LoopDisc disc(dir, {first});
            if (!disc.Error().isEmpty()) QSKIP(qPrintable(disc.Error()));
            Add(first + "/Music", "");
        }
        const std::string volume(Tree().Text(1));
        QCOMPARE(RecordName(volume), std::string(test::LoopDisc::kLabel) + "\\Music");
        const test::LoopDisc disc(dir, {second});
        QVERIFY2(disc.Error().isEmpty(), qPrintable(disc.Error()));
        SelectVolume(1);
        auto yes = AnswerNextMessage(1);
        // The update finds the disc at its new place: the volume count stays at one and the name
        // is unchanged.
        Actions().Update1->trigger();
        QVERIFY(yes->shown);
        QCOMPARE(Tree().ChildCount(0), 1);
        QCOMPARE(RecordName(Tree().Text(1)), RecordName(volume));
        QVERIFY(window_->CurrentCollection().CollectionChanged());
        VerifyHeaderInStep();
    }

    void AnUpdateThatFindsNoAudioFilesKeepsTheOldVolume() {
        const QString root = Mount("gone", "OLD", 9, {"Music/a.mp3", "Music/b.mp3"});
        Add(root + "/Music", "");
        const std::vector<QString> files = {root + "/Music/a.mp3", root + "/Music/b.mp3"};
        for (const QString& file : files) QVERIFY(QFile::remove(file));
        const std::string volume(Tree().Text(1)), header(Tree().Text(0));
        const int nodes = Tree().Count();

        SelectVolume(1);
        // Yes answers the update question, then OK answers the notice that no MPEG audio was
        // found. The record count, the volume and the header all stay unchanged.
        auto answers = AnswerMessages({1, 1});
        Actions().Update1->trigger();
        QCOMPARE(*answers, (QStringList{Unwrapped("Do you really want to update this volume?"),
                                       Unwrapped("The source doesn't contain MPEG audio files.")}));
        QCOMPARE(Tree().Count(), nodes);
        QCOMPARE(Tree().Text(1), std::string_view(volume));
        QCOMPARE(Tree().Text(0), std::string_view(header));
    }

    // What a dropped path names is looked up after the drop, off the window thread: a dropped
    // folder is added as a volume named after the folder, a dropped file of another kind does nothing.
    void ADroppedFolderBecomesAVolume() {
        const QString music = Mount("drop", "DISC", 78, {"Music/a.mp3", "Music/b.mp3"}) + "/Music";
        QMimeData data;
        // The drop lists an MP3 file, a path that does not exist and the Music folder. Only the
        // folder yields a volume.
        data.setUrls({QUrl::fromLocalFile(music + "/a.mp3"), QUrl::fromLocalFile(dir_.filePath("missing")),
                      QUrl::fromLocalFile(music)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &drop);
        QVERIFY(drop.isAccepted());
        // Nothing is added during the drop itself. QTRY_COMPARE then polls until the looked-up
        // folder appears as a volume.
        QVERIFY(Volumes().empty());
        QTRY_COMPARE(Volumes(), (std::vector<VolumeSeen>{{"Music\\Music", 2, 78}}));
    }

    void CancelledAddsAndUpdatesLeaveNothingBehind() {
        // A tree large enough that the scan is still running when Escape arrives.
        const QString big = Mount("big", "BIG", 42, {"x/0.mp3"});
        const QByteArray original = QFile::encodeName(big + "/x/0.mp3");
        // 100 folders of 200 hard links to the one MP3 make 20000 more files without copying any
        // data.
        for (int folder = 0; folder < 100; ++folder) {
            const QByteArray path = QFile::encodeName(big) + "/" + QByteArray::number(folder);
            QVERIFY(::mkdir(path.constData(), 0755) == 0);
            for (int file = 0; file < 200; ++file) {
                QVERIFY(::link(original.constData(), path + "/" + QByteArray::number(file) + ".mp3") == 0);
            }
        }
        const auto cancelWhenScanning = [] {
            WhenShown<ScanDialog>([](ScanDialog& dialog) {
                // Escape is sent only once the file line shows a name after "File: ", so the scan
                // has started.
                QTRY_VERIFY(dialog.FileLine().size() > QString("File: ").size());
                QTest::keyClick(&dialog, Qt::Key_Escape);
            });
        };

        const std::string header(Tree().Text(0));
        cancelWhenScanning();
        Add(big);
        // The cancelled add leaves only the header, unchanged, and the collection is not marked
        // changed.
        QCOMPARE(Tree().Count(), 1);
        QCOMPARE(Tree().Text(0), std::string_view(header));
        QVERIFY(!window_->CurrentCollection().CollectionChanged());

        const QString small = Mount("small", "SMALL", 43, {"a.mp3"});
        Add(small);
        // With SMALL off the table, the update cannot find the medium and falls back to the source
        // dialog, which opens on big.
        drives_->Remove(small);
        const std::string volume(Tree().Text(1)), headerWithVolume(Tree().Text(0));
        SelectVolume(1);
        window_->AppSettings().LastAddDir = big;
        AcceptSourceDialog();
        cancelWhenScanning();
        Actions().Update1->trigger();
        // The header, SMALL's volume and a.mp3 make 3 records, all as they were before the
        // cancelled update.
        QCOMPARE(Tree().Count(), 3);
        QCOMPARE(Tree().Text(1), std::string_view(volume));
        QCOMPARE(Tree().Text(0), std::string_view(headerWithVolume));
    }
};

QTEST_MAIN(VolumeScanCommandsTest)
#include "VolumeScanCommandsTest.moc"
