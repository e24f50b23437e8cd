/*
 * Qt Test cases for the main window's collection browser. For each case, init writes a sample
 * collection into a temporary folder, clears an INI settings file there and starts a fresh
 * MainWindow on them, so no case sees another's settings or marks. The cases drive the view tree,
 * the file list, its header, keys and actions. They compare shown texts, selections, status
 * panels, marks and column widths with values expected from the sample. initTestCase sets the wait
 * window's minimum step time to zero, so step texts never wait on a timer.
 */
#include "app/Browser.h"
#include "app/FileListModel.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/ViewTreeModel.h"
#include "core/Collection.h"
#include "support/SampleCollection.h"
#include "support/WindowTests.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace velmora;

namespace {

// Calls seen() whenever a watched window paints.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void()> seen) : seen_(std::move(seen)) {}
    // Returns false, so the paint still reaches the window and the callback only observes it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen_();
        return false;
    }

private:
    std::function<void()> seen_;
};

// Returns the first visible top-level dialog. The refresh case calls it right after ShowWaitWindow
// to reach the wait window.
QWidget* ShownDialog() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QDialog*>(window)) return window;
    }
    return nullptr;
}

}  // namespace

class BrowserTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir folder_;
    std::unique_ptr<MainWindow> window_;

    // Each helper asks the window anew on every call instead of keeping a reference.
    Browser& B() { return window_->CollectionBrowser(); }
    FileListModel& List() { return B().ListModel(); }
    ViewTreeModel& Tree() { return B().TreeModel(); }
    const CollectionTree& Nodes() { return window_->CurrentCollection().Tree(); }

    // Reads one column's texts for every list row in display order, the form most comparisons use.
    QStringList ListColumn(int column) {
        QStringList texts;
        for (int row = 0; row < List().rowCount(); ++row) texts << List().Text(row, column);
        return texts;
    }
    void SelectTreeNode(Position position) {
        // Gives the tree focus before changing its current index, as a click would.
        window_->ViewTree()->setFocus();
        window_->ViewTree()->setCurrentIndex(Tree().IndexOf(position));
    }
    // Clears the list's selection and selects whole rows. The list's current index is left where
    // it was.
    void SelectRows(std::initializer_list<int> rows) {
        QTableView* list = window_->FileList();
        list->setFocus();
        list->clearSelection();
        for (int row : rows) {
            list->selectionModel()->select(List().index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Renders a decoration icon at 16 by 16 into an image, so two decorations can be compared
    // pixel for pixel.
    QImage Picture(const QVariant& decoration) { return decoration.value<QIcon>().pixmap(16, 16).toImage(); }
    QStringList Status() {
        QStringList texts;
        // Reads the six status panels, 0 to 5.
        for (int panel = 0; panel < 6; ++panel) texts << window_->StatusText(panel);
        return texts;
    }

private slots:
    void initTestCase() { SetMinimumStepTime(std::chrono::milliseconds(0)); }

    void init() {
        const QString sample = folder_.filePath("sample.col");
        QVERIFY(test::WriteSampleCollection(sample));
        QSettings settings(folder_.filePath("settings.ini"), QSettings::IniFormat);
        // Clears whatever an earlier case stored, since the window reads and writes this same
        // file.
        settings.clear();
        window_ = std::make_unique<MainWindow>(
            std::make_unique<QSettings>(folder_.filePath("settings.ini"), QSettings::IniFormat));
        window_->StartUp(sample);  // shows the window
        window_->activateWindow();  // the offscreen platform does not give it back after the wait window
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void ViewTreeShowsVolumesAndFoldersOnly() {
        // Two top-level rows, the sample's two volumes. After the refresh case appends a volume
        // there are three.
        QCOMPARE(Tree().rowCount(), 2);
        QCOMPARE(Tree().data(Tree().index(0, 0), Qt::DisplayRole).toString(), QString("MUSIC"));
        // With FullPath1 checked, the volume shows its full name, as the next compare shows.
        window_->Actions().FullPath1->setChecked(true);
        QCOMPARE(Tree().data(Tree().index(0, 0), Qt::DisplayRole).toString(), QString("MUSIC\\Rock"));
        const QModelIndex pop = Tree().index(0, 0, Tree().index(0, 0));
        QCOMPARE(Tree().data(pop, Qt::DisplayRole).toString(), QString("Pop"));
        QCOMPARE(Tree().rowCount(pop), 1);  // Live; the files are not in the tree
        QCOMPARE(Tree().data(Tree().index(0, 0, pop), Qt::DisplayRole).toString(), QString("Live"));
        // the first volume is selected and its children listed, folders first
        QCOMPARE(ListColumn(0), QStringList({"Pop", "readme.b"}));
    }

    void ListShowsColumnsAndExtensionsOnRequest() {
        SelectTreeNode(2);  // Pop
        QCOMPARE(ListColumn(0), QStringList({"Live", "a", "b"}));
        window_->Actions().FileExtensions1->setChecked(true);
        // Extensions appear only once FileExtensions1 is checked; the folder Live has none.
        QCOMPARE(ListColumn(0), QStringList({"Live", "a.mp3", "b.mp3"}));
        QCOMPARE(ListColumn(1), QStringList({"", "Song A", "Song B"}));  // the Title column
        QCOMPARE(List().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Track"));
        QCOMPARE(ListColumn(4), QStringList({"", "01", "02"}));
    }

    void HeaderClicksSortAscendingThenDescending() {
        SelectTreeNode(2);
        QHeaderView* header = window_->FileList()->horizontalHeader();
        header->sectionClicked(0);  // Name is already the ascending sort column
        // In descending order the folder Live comes last.
        QCOMPARE(ListColumn(0), QStringList({"b", "a", "Live"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // The expected stored values are -1 for this sort and 3 for the Artist sort below.
        QCOMPARE(window_->AppSettings().ColumnToSorting, -1);
        header->sectionClicked(2);  // Artist: NIGHT OWLS and Night Owls compare equal
        QCOMPARE(ListColumn(0), QStringList({"Live", "a", "b"}));
        QCOMPARE(header->sortIndicatorSection(), 2);
        QCOMPARE(window_->AppSettings().ColumnToSorting, 3);
    }

    void StatusBarSummarisesTheSelection() {
        SelectTreeNode(2);
        // Status()[5] is compared with itself, so the sixth panel goes unchecked here. The file
        // count of 3 for Pop includes c inside Live.
        QCOMPARE(Status(), QStringList({"5.5 Mb", "00:09:00 H:M:S", "ABR 85 Kbps", "1 Folder(s)", "3 File(s)",
                                        Status()[5]}));
        // With one file selected, the panels switch to that file's details.
        SelectRows({1});
        QCOMPARE(Status(), QStringList({"2.75 Mb", "00:03:00 H:M:S", "CBR 128 Kbps", "44100 Hz", "Stereo",
                                        "MPEG 1 Layer 3"}));
        // Selecting the three rows counts the folder and two files: 2 File(s) and 3 Object(s),
        // against 3 files for Pop in the tree.
        SelectRows({0, 1, 2});
        QCOMPARE(Status(), QStringList({"5.5 Mb", "00:09:00 H:M:S", "ABR 85 Kbps", "1 Folder(s)", "2 File(s)",
                                        "3 Object(s)"}));
    }

    void EnterOpensAFolderAndBackspaceGoesUp() {
        SelectTreeNode(2);
        SelectRows({0});
        // Return on the folder row opens Live in the tree and lists its only file.
        QTest::keyClick(window_->FileList(), Qt::Key_Return);
        QCOMPARE(Tree().PositionOf(window_->ViewTree()->currentIndex()), Position(5));  // Live
        QCOMPARE(ListColumn(0), QStringList({"c"}));
        QTest::keyClick(window_->FileList(), Qt::Key_Backspace);
        // Backspace goes up to Pop and keeps the focus in the list.
        QCOMPARE(Tree().PositionOf(window_->ViewTree()->currentIndex()), Position(2));
        QVERIFY(window_->FileList()->hasFocus());
        QTest::keyClick(window_->FileList(), Qt::Key_Backspace);
        QCOMPARE(Tree().PositionOf(window_->ViewTree()->currentIndex()), Position(1));
        QTest::keyClick(window_->FileList(), Qt::Key_Backspace);  // a volume has no parent to go to
        QCOMPARE(Tree().PositionOf(window_->ViewTree()->currentIndex()), Position(1));
    }

    void HomeAndEndGoToTheFirstAndTheLastRow() {
        SelectTreeNode(2);  // Pop: Live, a, b
        SelectRows({1});
        // End makes the last row current and selects only that row.
        QTest::keyClick(window_->FileList(), Qt::Key_End);
        QCOMPARE(B().CurrentSelection(), std::vector<Position>{4});  // b.mp3
        QCOMPARE(window_->FileList()->currentIndex().row(), 2);
        QTest::keyClick(window_->FileList(), Qt::Key_Home);
        QCOMPARE(B().CurrentSelection(), std::vector<Position>{5});  // Live
        // After Home, the list is also scrolled fully left.
        QCOMPARE(window_->FileList()->horizontalScrollBar()->value(), 0);
    }

    void SelectNodeFindsFilesInTheirFolder() {
        B().SelectNode(6);  // c.ogg in Live
        QCOMPARE(Tree().PositionOf(window_->ViewTree()->currentIndex()), Position(5));
        // Selecting a file node moves the tree to the file's folder and the focus to the list.
        QVERIFY(window_->FileList()->hasFocus());
        QCOMPARE(B().CurrentSelection(), std::vector<Position>{6});
    }

    void MarkedCommandMarksTheSelectionAndItsFolders() {
        SelectTreeNode(2);
        SelectRows({1});
        // Selected1 toggles. The first trigger marks a.mp3 and, going up, Pop and the volume, but
        // not the sibling b.mp3. The second trigger clears all three.
        window_->Actions().Selected1->trigger();
        QVERIFY(Nodes().IsMarked(3) && Nodes().IsMarked(2) && Nodes().IsMarked(1));
        QVERIFY(!Nodes().IsMarked(4));
        // Marking changes the collection and enables Save.
        QVERIFY(window_->CurrentCollection().CollectionChanged());
        QVERIFY(window_->Actions().Save1->isEnabled());
        window_->Actions().Selected1->trigger();
        QVERIFY(!Nodes().IsMarked(3) && !Nodes().IsMarked(2) && !Nodes().IsMarked(1));
    }

    void MarkedFoldersShowTheMarkInTheTreeAndTheList() {
        SelectTreeNode(1);  // rows: Pop, readme.b
        // Decorations are taken before any mark, to compare with the ones after.
        const QImage row = Picture(List().index(0, 0).data(Qt::DecorationRole));
        const QImage node = Picture(Tree().IndexOf(2).data(Qt::DecorationRole));
        SelectTreeNode(2);
        SelectRows({1});  // a.mp3: marking it marks Pop on the way to the volume
        window_->Actions().Selected1->trigger();
        QVERIFY(Nodes().IsMarked(2));
        // Only a difference is checked, not a particular image.
        QVERIFY(Picture(Tree().IndexOf(2).data(Qt::DecorationRole)) != node);
        SelectTreeNode(1);
        QVERIFY(Picture(List().index(0, 0).data(Qt::DecorationRole)) != row);
    }

    void MenuStatesFollowTheCurrentNode() {
        SelectTreeNode(1);
        QVERIFY(window_->Actions().Update1->isEnabled());
        SelectTreeNode(2);
        // Of the nodes tried, Update1 is enabled on the volume but not on Pop, and Rename1 is off
        // for Pop.
        QVERIFY(!window_->Actions().Update1->isEnabled());
        QVERIFY(!window_->Actions().Rename1->isEnabled());
    }

    void RefreshAfterChangeShowsTheNewShapeBehindTheWaitWindow() {
        CollectionTree& tree = window_->CurrentCollection().Tree();
        // Nodes are appended straight into the collection tree. As the next check shows, this
        // alone does not mark the collection changed.
        test::AppendVolume(tree, "NEW\\Disc", {2048, 120, 1, 1, 36600, 9});
        test::AppendFolder(tree, 2, "CD1", {2048, 120, 0, 1});
        test::AppendFile(tree, 3, "e.mp3", {{2048, 120, 4410, 1, 1, 3}, {}});
        QVERIFY(!window_->CurrentCollection().CollectionChanged());
        SelectTreeNode(8);  // Tapes: the status bar shows it
        QCOMPARE(Status()[4], QString("1 File(s)"));

        QStringList steps;
        // Each paint of the wait window records its current text once, so a step text that was
        // never painted is missing from steps.
        PaintWatch watch([&] {
            if (IsWaitWindowShown() && !steps.contains(WaitWindowText())) steps << WaitWindowText();
        });
        ShowWaitWindow("Adding");
        // The watch goes on the dialog found right after ShowWaitWindow, which is the wait window.
        ShownDialog()->installEventFilter(&watch);
        // With a zero step time, hiding happens at once, so the wait window is already gone when
        // this returns.
        B().RefreshAfterChange(true);

        // Both step texts must have been painted, in this order, while the refresh held the
        // thread.
        QCOMPARE(steps, QStringList({"Build collection...", "Refresh window..."}));
        QVERIFY(!IsWaitWindowShown());
        QCOMPARE(Tree().rowCount(), 3);
        // The refresh selects the first volume again rather than node 8, which was chosen before.
        QCOMPARE(Tree().PositionOf(window_->ViewTree()->currentIndex()), Position(1));  // the first volume
        QCOMPARE(ListColumn(0), QStringList({"Pop", "readme.b"}));
        QVERIFY(window_->CurrentCollection().CollectionChanged());
        QVERIFY(window_->Actions().Save1->isEnabled());
        // the wait window had the focus; back in the window, the status bar shows the new selection
        window_->activateWindow();
        // QTRY_COMPARE retries while events run, since the status update can come after the
        // activation.
        QTRY_COMPARE(Status()[4], QString("4 File(s)"));
    }

    void ColumnWidthsGoBackIntoTheirSlots() {
        window_->FileList()->horizontalHeader()->resizeSection(1, 123);
        // The header's width of 123 comes back in the settings slot for that column.
        B().StoreColumnWidths();
        QCOMPARE(window_->AppSettings().InfoCol[7], 1070123);
        window_->AppSettings().InfoCol[1] = 3010091;  // show Size, at a width of the user's
        // Setting this slot adds Size to the list at section 1 with the width 91 taken from the
        // slot.
        B().RebuildColumns();
        QCOMPARE(List().columnCount(), 8);
        QCOMPARE(List().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Size"));
        QCOMPARE(window_->FileList()->horizontalHeader()->sectionSize(1), 91);
    }

    void DefaultColumnWidthsFitTheirTextsInTheListsFont() {
        window_->AppSettings().InfoCol[6] = 1060100;  // show Type, at its default width
        B().RebuildColumns();
        QCOMPARE(List().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Type"));
        QFont large = window_->FileList()->font();
        large.setPointSize(24);
        // Changing the font recomputes the default widths from the new font's metrics.
        window_->SetBrowserFont(large, Qt::black);
        const QFontMetrics metrics(large);
        const QHeaderView* header = window_->FileList()->horizontalHeader();
        QVERIFY(header->sectionSize(1) > metrics.horizontalAdvance("MPEG 2.5 Layer 3"));
        QVERIFY(header->sectionSize(5) > metrics.horizontalAdvance("Track"));  // header and "01"
        window_->FileList()->horizontalHeader()->resizeSection(1, 60);  // the user's width stays
        // Setting the font again leaves the user's width of 60 unchanged.
        window_->SetBrowserFont(large, Qt::black);
        QCOMPARE(header->sectionSize(1), 60);
    }
};

VELMORA_WINDOW_TEST(BrowserTest)
#include "BrowserTest.moc"
