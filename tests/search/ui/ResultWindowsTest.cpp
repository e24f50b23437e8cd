// The result windows over compact rows: sorting by column, choosing a row, saving, the duplicates'
// groups, and the statistics window.
#include "fingerprint/AudioDuplicates.h"
#include "fingerprint/FingerprintSimilarity.h"
#include "fingerprint/FingerprintStore.h"
#include "fingerprint/FingerprintedFiles.h"
#include "search/Duplicates.h"
#include "search/ui/DuplicatesWindow.h"
#include "search/ui/ResultListModel.h"
#include "search/ui/ResultWindow.h"
#include "search/ui/StatisticsDialog.h"
#include "widgets/AppIcons.h"
#include "support/CollectionBuilder.h"
#include "support/FakeVolumeTable.h"
#include "support/KeyboardReach.h"
#include "support/ModalAnswers.h"
#include "support/OpenWatch.h"
#include "support/WindowTests.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QAbstractFileIconProvider>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;

namespace {

// Positions: volume 1, folder 2, then files 3 to 6: a.mp3, C.mp3, b.mp3 and a second a.mp3.
CollectionTree SampleTree() {
    CollectionTree tree = test::HeaderOnlyTree();
    AppendVolume(tree, "CD");
    AppendFolder(tree, 2, "b");
    AppendFile(tree, 3, "a.mp3", {{2000, 100, 4410, 1, 1, 3}, {}});   // 20 KiB/s, 160 kbit/s
    AppendFile(tree, 3, "C.mp3", {{1000, 100, 4410, 1, 1, 3}, {}});   // 10 KiB/s, 80 kbit/s
    AppendFile(tree, 3, "b.mp3", {{1500, 0, 4410, 1, 1, 3}, {}});     // no duration
    AppendFile(tree, 3, "a.mp3", {{1001, -100, 4410, 1, 1, 3}, {}});  // VBR
    return tree;
}

// A message as the window shows it, wrapped: compared without blanks and line breaks.
QString Unwrapped(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Reads the display texts of one column, top to bottom, in the model's current row order.
QStringList Column(const ResultWindow& window, int column) {
    QStringList texts;
    for (int row = 0; row < window.Model().rowCount(); ++row)
        texts << window.Model().data(window.Model().index(row, column), Qt::DisplayRole).toString();
    return texts;
}

// Fingerprint items of a made-up recording; a copy with every twentieth item one bit off.
std::vector<std::uint32_t> Recording(std::uint32_t seed, bool copy) {
    // Each item is a linear congruential step of the seed, mixed with its own bits shifted right
    // by 13. With copy, items 0, 20, 40 and so on have bit i % 32 flipped, which is 20 of the 400
    // items.
    std::vector<std::uint32_t> items(400);
    for (std::size_t i = 0; i < items.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        items[i] = seed ^ (seed >> 13);
        if (copy && i % 20 == 0) items[i] ^= 1u << (i % 32);
    }
    return items;
}

// Writes the store of a volume of the collection, each file with its size and items.
void WriteStore(const QString& collection, const VolumeKey& volume,
                const std::vector<std::tuple<std::string, int, std::vector<std::uint32_t>>>& files) {
    // Sizes are stored in bytes, kib × 1024, and each file gets its own hash, starting at 2. A
    // failing QVERIFY returns from this helper only.
    FingerprintStoreWriter store(FingerprintStoreFile(collection, volume), volume);
    QVERIFY(store.Open());
    std::uint64_t hash = 1;
    for (const auto& [path, kib, items] : files)
        QVERIFY(store.Add(path, EntryStamp{std::uint64_t(kib) * 1024, 0, 0, 0}, AudioHash{++hash, 0}, items));
    QVERIFY(store.Commit());
}

}  // namespace

class ResultWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void SortsTogglesAndChooses() {
        const CollectionTree tree = SampleTree();
        // Rows 3 to 6 show in the given order until a sort is chosen. The function argument builds
        // the saved list text, and here it returns nothing.
        ResultWindow window("caption", ResultTexts(tree, {}, true), NameResultColumns(), {3, 4, 5, 6}, true,
                            [](const std::vector<Position>&) { return std::string(); }, {});
        QCOMPARE(Column(window, 0), (QStringList{"a.mp3", "C.mp3", "b.mp3", "a.mp3"}));
        // A first click sorts ascending with case ignored, a second descending, and a third
        // ascending again. SortState is the column plus one, negative when descending.
        window.SortByColumn(0);
        QCOMPARE(window.SortState(), 1);
        QCOMPARE(Column(window, 0), (QStringList{"a.mp3", "a.mp3", "b.mp3", "C.mp3"}));
        window.SortByColumn(0);
        QCOMPARE(window.SortState(), -1);
        QCOMPARE(Column(window, 0), (QStringList{"C.mp3", "b.mp3", "a.mp3", "a.mp3"}));
        window.SortByColumn(0);
        QCOMPARE(window.SortState(), 1);
        // Node 5 has no duration and rates 0. Node 6, marked VBR by its negative duration, has
        // 1001 KiB over 100 s, just above node 4's 1000 KiB. Node 3's 2000 KiB comes last.
        window.SortByColumn(4);  // bit rate by size per second: the zero duration first
        QCOMPARE(window.Model().Rows(), (std::vector<Position>{5, 4, 6, 3}));
        const QPersistentModelIndex marked = window.Model().index(1, 2);  // node 4, C.mp3
        // The new descending-by-name order keeps nodes 6 and 3, both "a.mp3", in the order they
        // had.
        window.Model().Sort(0, true, true);
        QCOMPARE(window.Model().Rows(), (std::vector<Position>{4, 5, 6, 3}));  // equal names keep their order
        QCOMPARE(marked.row(), 0);  // a selection stays on its node through a new order
        QCOMPARE(marked.column(), 2);

        // After that sort, row 2 holds node 6.
        window.List().setCurrentIndex(window.Model().index(2, 0));
        QTest::keyClick(&window.List(), Qt::Key_Return);
        QCOMPARE(window.ChosenNode(), 6);
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void SavesTheRowsShownAndReportsFailure() {
        const CollectionTree tree = SampleTree();
        QTemporaryDir dir;
        QString lastSaveDir = "/nowhere";
        ResultWindowSettings settings;
        settings.lastSaveDir = &lastSaveDir;
        settings.openCollection = dir.filePath("open.col");
        {
            QFile collection(settings.openCollection);
            QVERIFY(collection.open(QIODevice::WriteOnly) && collection.write("collection") == 10);
        }
        ResultWindow window("caption", ResultTexts(tree, {}, true), NameResultColumns(), {3, 4}, true,
                            [](const std::vector<Position>& shown) {
                                // Gets the shown rows in display order. After two clicks the names
                                // sort descending, C.mp3 (node 4) before a.mp3 (node 3), so the
                                // file reads "43".
                                return std::to_string(shown.front()) + std::to_string(shown.back());
                            },
                            settings);
        window.SortByColumn(0);
        window.SortByColumn(0);
        QString askedIn;
        // Replaces the save dialog; the folder it receives is the last folder a save succeeded in.
        window.SetSavePathFunction([&](const QString& folder) {
            askedIn = folder;
            return dir.filePath("list.txt");
        });
        auto seen = test::AnswerNextMessage(1);
        window.Save();
        QCOMPARE(askedIn, QString("/nowhere"));
        // A successful save moves the remembered folder to the saved file's folder.
        QCOMPARE(lastSaveDir, dir.path());
        QCOMPARE(Unwrapped(seen->text), Unwrapped("The report successfully created in the file: " + dir.filePath("list.txt")));
        QFile file(dir.filePath("list.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("43"));

        window.SetSavePathFunction([&](const QString&) { return dir.filePath("missing/list.txt"); });
        seen = test::AnswerNextMessage(1);
        window.Save();
        QCOMPARE(seen->caption, QString("Error"));
        QCOMPARE(Unwrapped(seen->text), Unwrapped("Can not save in the file: " + dir.filePath("missing/list.txt")));
        QCOMPARE(lastSaveDir, dir.path());  // the next save dialog starts where the last save succeeded

        // Saving onto the open collection is refused, and the collection keeps its bytes.
        window.SetSavePathFunction([&](const QString&) { return settings.openCollection; });
        seen = test::AnswerNextMessage(1);
        window.Save();
        QVERIFY(seen->text.startsWith("The file is the collection being read; choose another file:"));
        QFile collection(settings.openCollection);
        QVERIFY(collection.open(QIODevice::ReadOnly));
        QCOMPARE(collection.readAll(), QByteArray("collection"));
    }

    // Listing a folder reads no file in it: a file's type comes from its name. A file without a
    // known extension would otherwise be opened to guess its type, on the window thread, and one
    // that never answers (/proc/kmsg) would freeze the program.
    void TheSaveDialogOpensNoFileItLists() {
        QTemporaryDir dir;
        QFile notes(dir.filePath("notes"));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("plain words") > 0);
        notes.close();
        // Records whether the file is opened from here on.
        const test::OpenWatch watch(notes.fileName());
        QVERIFY(watch.Ready());
        bool nameOnly = false;
        QString type;
        // Runs when the save dialog appears: asks the icon provider for the file's icon and type
        // as a listing would, then cancels.
        test::WhenShown<QFileDialog>([&](QFileDialog& dialog) {
            nameOnly = dialog.testOption(QFileDialog::DontUseNativeDialog);
            const QFileInfo info(notes.fileName());
            dialog.iconProvider()->icon(info);
            type = dialog.iconProvider()->type(info);
            dialog.reject();
        });
        // A cancelled dialog gives an empty path.
        QCOMPARE(AskResultListPath(nullptr, dir.path()), QString());
        QVERIFY(!watch.Opened());
        QVERIFY(!type.isEmpty());
        QVERIFY(nameOnly);
    }

    void DuplicateGroupsKeepTheSortAcrossGroups() {
        CollectionTree tree = test::HeaderOnlyTree();
        AppendVolume(tree, "CD");
        AppendFile(tree, 2, "x.mp3", {{1, 1, 0, 0, 0, 0}, {}});
        AppendFile(tree, 2, "y.mp3", {{3, 1, 0, 0, 0, 0}, {}});
        AppendFile(tree, 2, "X.mp3", {{2, 1, 0, 0, 0, 0}, {}});
        AppendFile(tree, 2, "Y.mp3", {{1, 1, 0, 0, 0, 0}, {}});
        const DuplicateQuery query{true, false, false, SearchScope::Files};
        // With the first query flag on, x.mp3 pairs with X.mp3 (nodes 2 and 4) and y.mp3 with
        // Y.mp3 (nodes 3 and 5).
        DuplicatesWindow window(ResultTexts(tree, {}, true), FindDuplicates(tree, 1, query), query, {});
        // The title counts all members, four in two groups.
        QCOMPARE(window.windowTitle(), QString("Found: Duplicates: 4"));
        QCOMPARE(window.Groups().count(), 2);
        QCOMPARE(window.Groups().itemText(0), QString("x.mp3"));
        QCOMPARE(window.Model().Rows(), (std::vector<Position>{4, 2}));  // the last member first
        // Sizes 1 and 2 put node 2 first.
        window.SortByColumn(2);                                           // Size ascending
        QCOMPARE(window.Model().Rows(), (std::vector<Position>{2, 4}));
        window.Groups().setCurrentIndex(1);
        // Switching groups keeps the sort: Y.mp3 at 1 KiB comes before y.mp3 at 3 KiB.
        QCOMPARE(window.Model().Rows(), (std::vector<Position>{5, 3}));
        QCOMPARE(window.SortState(), 3);
    }

    // Tab leaves the list for Save, Search and Close (and the group list, in the duplicates
    // window) instead of walking its cells; every button has an accelerator of its own.
    void KeyboardReachesEveryControl() {
        const CollectionTree tree = SampleTree();
        ResultWindow window("caption", ResultTexts(tree, {}, true), NameResultColumns(), {2, 3, 4}, true,
                            [](const std::vector<Position>&) { return std::string(); }, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The list holds the focus when the window opens.
        QCOMPARE(QApplication::focusWidget(), &window.List());
        QStringList reached;
        // Four Tab presses go from the list through the three buttons and back to it.
        for (QWidget* stop : test::TabStops(4)) {
            const auto* button = qobject_cast<QPushButton*>(stop);
            reached << (button ? button->text() : stop == &window.List() ? "list" : "other");
        }
        QCOMPARE(reached, (QStringList{"&Save", "S&earch", "&Close", "list"}));
        QVERIFY2(test::ButtonsWithoutOwnMnemonic(window).isEmpty(),
                 qPrintable(test::ButtonsWithoutOwnMnemonic(window).join(", ")));
        // Ctrl+Tab inside the list leaves the current cell where it is.
        QTest::keyClick(&window.List(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(window.List().currentIndex(), window.Model().index(0, 0));  // no walk through the cells

        const DuplicateQuery query{true, false, false, SearchScope::Files};
        CollectionTree twins = test::HeaderOnlyTree();
        AppendVolume(twins, "CD");
        AppendFile(twins, 2, "x.mp3", {{1, 1, 0, 0, 0, 0}, {}});
        AppendFile(twins, 2, "X.mp3", {{2, 1, 0, 0, 0, 0}, {}});
        DuplicatesWindow duplicates(ResultTexts(twins, {}, true), FindDuplicates(twins, 1, query), query, {});
        duplicates.show();
        QVERIFY(QTest::qWaitForWindowActive(&duplicates));
        const QList<QWidget*> stops = test::TabStops(5);
        // In the duplicates window the group list comes after the buttons and before the list.
        QCOMPARE(stops.at(3), static_cast<QWidget*>(&duplicates.Groups()));
        QCOMPARE(stops.at(4), static_cast<QWidget*>(&duplicates.List()));
    }

    void FoldersShowTheFolderImageAndFilesTheFileImage() {
        const CollectionTree tree = SampleTree();
        // The rows are the volume, the folder and a file.
        ResultWindow window("caption", ResultTexts(tree, {}, true), NameResultColumns(), {1, 2, 3}, true,
                            [](const std::vector<Position>&) { return std::string(); }, {});
        const auto image = [&](int row) {
            return window.Model().data(window.Model().index(row, 0), Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
        };
        const QImage folder = LoadIcon(AppIcon::Folder).pixmap(16).toImage();
        const QImage file = LoadIcon(AppIcon::File).pixmap(16).toImage();
        QVERIFY(folder != file);
        QCOMPARE(image(0), folder);  // the volume
        QCOMPARE(image(1), folder);
        QCOMPARE(image(2), file);
        // Only the name column carries an image.
        QVERIFY(!window.Model().data(window.Model().index(1, 1), Qt::DecorationRole).isValid());
    }

    void SameAudioGroupShowsWhereEachVolumeIsMountedOrThatItIsNot() {
        const QTemporaryDir dir;
        const QString collection = dir.filePath("music.col");
        CollectionTree tree = test::HeaderOnlyTree();
        // The last number, 0x1111, is the same one the store key and the fake mounted volume below
        // use for DESK.
        AppendVolume(tree, "DESK", {0, 0, 0, 0, 36526, 0x1111});
        AppendFile(tree, 2, "song.mp3", {{4000, 240, 4410, 1, 1, 3}, {"Song", "Band"}});
        AppendFile(tree, 2, "other.mp3", {{4000, 240, 4410, 1, 1, 3}, {}});
        AppendVolume(tree, "DRAWER\\Music", {0, 0, 0, 0, 36526, 0x2222});
        AppendFile(tree, 2, "song.flac", {{30000, 240, 4410, 1, 20, 20}, {}});
        // song.mp3 and song.flac share recording 1, the flac being the copy with 20 items one bit
        // off. other.mp3 has a different recording.
        WriteStore(collection, {0x1111, "DESK", ""},
                   {{"song.mp3", 4000, Recording(1, false)}, {"other.mp3", 4000, Recording(2, false)}});
        // The volume "DRAWER\Music" is keyed as the name "DRAWER" with the subpath "\Music".
        WriteStore(collection, {0x2222, "DRAWER", "\\Music"}, {{"song.flac", 30000, Recording(1, true)}});
        // Only the desk's drive is mounted.
        test::FakeVolumeTable volumes;
        volumes.Add({"/media/desk", "/dev/sdb1", "ext4"}, VolumeInformation{"DESK", 0x1111});

        // Only the fifth flag, same audio, is on; the first three are off.
        const DuplicateQuery query{false, false, false, SearchScope::Files, true};
        ResultTexts texts(tree, {}, true);
        // Gives the texts the mount table, which the Volume column reads.
        texts.SetVolumeMounts(std::make_shared<VolumeMounts>(tree, volumes));
        DuplicatesWindow window(texts, FindCollectionDuplicates(tree, query, collection, kDefaultAudioThreshold), query,
                                {});
        QCOMPARE(window.windowTitle(), QString("Found: Duplicates: 2"));
        QCOMPARE(window.Groups().count(), 1);
        // The group is named from song.mp3's tag, artist then title.
        QCOMPARE(window.Groups().itemText(0), QString("Band - Song"));
        QCOMPARE(window.Model().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Volume"));
        QCOMPARE(Column(window, 0), (QStringList{"song.flac", "song.mp3"}));
        // DESK is mounted at /media/desk. DRAWER is not in the table, so it shows as Offline.
        QCOMPARE(Column(window, 2), (QStringList{"DRAWER\\Music (Offline)", "DESK (/media/desk)"}));
    }

    void StatisticsShowTheSevenFigures() {
        CollectionTree tree = test::HeaderOnlyTree();
        AppendVolume(tree, "CD", {3072, 192, 0, 1, 36526, 0});
        AppendFile(tree, 2, "a.mp3", {{3072, 192, 4410, 1, 1, 3}, {}});
        const QTemporaryDir dir;
        // The temporary folder holds no fingerprint store for this collection.
        StatisticsDialog dialog(StatisticsWithFingerprints(tree, dir.filePath("music.col")));
        // The bit rate comes from the header, whose duration is 0 s, not from the volume's 192 s.
        QCOMPARE(dialog.findChild<QLabel*>("figure2")->text(), QString("0 Kbps"));  // the header says 0 s
        QCOMPARE(dialog.findChild<QLabel*>("figure7")->text(), QString("1 File(s)"));  // not fingerprinted
        QCOMPARE(dialog.windowTitle(), QString("Statistics"));
    }
};

VELMORA_WINDOW_TEST(ResultWindowsTest)
#include "ResultWindowsTest.moc"
