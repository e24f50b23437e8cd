/*
 * Tests the main window's instant search. Ctrl+K focuses the search box, and typing runs the
 * query. The rows found fill a results model whose view takes the file list's place in the list
 * area, while the status panels show the count and the time taken. Other tests cover leaving the
 * search with Escape or by clearing the field, choosing a row with Enter or a double click,
 * malformed queries, searching again after the collection changes, and a long result that loads as
 * the view scrolls. Each test starts from init(), which builds a window over the sample collection
 * with empty settings, activates it, and leaves the focus on file-list row 1.
 */
#include "app/Browser.h"
#include "app/FileListModel.h"
#include "app/InstantSearchCommands.h"
#include "app/MainWindow.h"
#include "app/ViewTreeModel.h"
#include "core/Collection.h"
#include "search/ui/InstantResultsModel.h"
#include "search/ui/InstantSearchBox.h"
#include "support/CollectionBuilder.h"
#include "support/SampleCollection.h"
#include "support/WindowTests.h"
#include "widgets/WaitWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace velmora;

class InstantSearchTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir folder_;
    std::unique_ptr<MainWindow> window_;

    // The window's search commands, used to reach the box, the results model and its view.
    InstantSearchCommands& Search() { return window_->InstantSearch(); }
    InstantResultsModel& Results() { return Search().Results(); }
    QLineEdit* Field() { return Search().Box().lineEdit(); }

    // Ctrl+K, then the text typed key by key over what the field held.
    void Type(const QString& text) {
        QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), &Search().Box());
        QTest::keyClicks(Field(), text);
    }
    // Reads only the rows the model has loaded so far, which for a long result can be fewer than
    // were found.
    QStringList Column(int column) {
        QStringList texts;
        for (int row = 0; row < Results().rowCount(); ++row) texts << Results().index(row, column).data().toString();
        return texts;
    }
    QStringList Status() {
        QStringList texts;
        // Reads status panels 0 to 5.
        for (int panel = 0; panel < 6; ++panel) texts << window_->StatusText(panel);
        return texts;
    }
    // What the browser shows and where the focus is.
    QStringList BrowserState() {
        FileListModel& list = window_->CollectionBrowser().ListModel();
        QStringList state{QString::number(window_->CollectionBrowser().TreeModel().PositionOf(
                              window_->ViewTree()->currentIndex())),
                          QString::number(window_->FileList()->currentIndex().row()),
                          QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()};
        for (int row = 0; row < list.rowCount(); ++row) state << list.Caption(row);
        return state + Status();
    }

private slots:
    void initTestCase() { SetMinimumStepTime(std::chrono::milliseconds(0)); }

    void init() {
        const QString sample = folder_.filePath("sample.col");
        QVERIFY(test::WriteSampleCollection(sample));
        // Clearing the settings file gives every test's window the same starting settings.
        QSettings(folder_.filePath("settings.ini"), QSettings::IniFormat).clear();
        window_ = std::make_unique<MainWindow>(
            std::make_unique<QSettings>(folder_.filePath("settings.ini"), QSettings::IniFormat));
        window_->StartUp(sample);
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        window_->FileList()->setFocus();
        // Row 1 is made current so that returning from the search can be checked against a known
        // row.
        window_->FileList()->setCurrentIndex(window_->CollectionBrowser().ListModel().index(1, 0));
    }

    void TypingFillsTheListWithTheRowsFound_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("directories");
        // Directories are relative paths separated by backslashes. Top-level folders have an empty
        // directory, as the "negation" row shows.
        QTest::newRow("word") << "b" << QStringList{"b", "readme.b"} << QStringList{"MUSIC\\Pop", "MUSIC"};
        QTest::newRow("field") << "artist:owls" << QStringList{"a", "b"} << QStringList{"MUSIC\\Pop", "MUSIC\\Pop"};
        QTest::newRow("choice") << "vbr:yes" << QStringList{"b"} << QStringList{"MUSIC\\Pop"};
        QTest::newRow("kinds") << "is:folder" << QStringList{"Pop", "Live", "Side A"}
                               << QStringList{"MUSIC", "MUSIC\\Pop", "Tapes"};
        QTest::newRow("negation") << "-is:file -is:folder" << QStringList{"MUSIC", "Tapes"} << QStringList{"", ""};
        QTest::newRow("either") << "side | live" << QStringList{"Live", "Side A"} << QStringList{"MUSIC\\Pop", "Tapes"};
        QTest::newRow("range") << "samplerate:..22050 is:file" << QStringList{"c", "d"}
                               << QStringList{"MUSIC\\Pop\\Live", "Tapes\\Side A"};
    }
    void TypingFillsTheListWithTheRowsFound() {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        QFETCH(QStringList, directories);
        Type(query);
        // The rows arrive some time after typing, so QTRY_COMPARE keeps retrying until they match
        // or the timeout runs out.
        QTRY_COMPARE(Column(0), names);
        QCOMPARE(Column(1), directories);
        QCOMPARE(Results().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Directory"));
        QCOMPARE(Results().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Title"));
        QCOMPARE(window_->ListArea()->currentWidget(), &Search().ResultsView());
        QCOMPARE(window_->StatusText(0), QString("Found: %1").arg(names.size()));
        QVERIFY(window_->StatusText(1).endsWith(" ms"));
    }

    void EscapeBringsTheBrowserBackAsItWas() {
        const QStringList before = BrowserState();
        Type("mp3");
        QTRY_COMPARE(Column(0), QStringList({"a", "b", "readme.b"}));
        QTest::keyClick(Field(), Qt::Key_Escape);
        QCOMPARE(window_->ListArea()->currentWidget(), window_->FileList());
        QCOMPARE(Field()->text(), QString());
        // Escape restores the tree position, the file-list row, the focus, the captions and the
        // status, and changes nothing in the collection.
        QCOMPARE(BrowserState(), before);
        QVERIFY(!window_->CurrentCollection().CollectionChanged());

        // Clearing the field does the same.
        Type("mp3");
        QTRY_COMPARE(Results().rowCount(), 3);
        Field()->selectAll();
        QTest::keyClick(Field(), Qt::Key_Delete);
        QCOMPARE(window_->ListArea()->currentWidget(), window_->FileList());
        QCOMPARE(BrowserState(), before);
    }

    void EnterSelectsTheNodeAndKeepsTheSearch() {
        Type("c.ogg");
        QTRY_COMPARE(Column(0), QStringList({"c"}));
        QTest::keyClick(Field(), Qt::Key_Return);
        QCOMPARE(window_->ListArea()->currentWidget(), window_->FileList());
        // Enter makes the row's node current in the browser and moves the focus to the file list.
        QCOMPARE(window_->CollectionBrowser().CurrentNode(), 6);  // c.ogg, in Pop\Live
        QCOMPARE(QApplication::focusWidget(), window_->FileList());
        // The query that was chosen is stored at the front of the box's history.
        QCOMPARE(Search().Box().History().value(0), QString("c.ogg"));

        // A double click on a folder's row selects it in the view tree.
        Type("side");
        QTRY_COMPARE(Column(0), QStringList({"Side A"}));
        Search().ResultsView().doubleClicked(Results().index(0, 0));
        // A folder row selects node 9 and focuses the view tree, and the history keeps the newest
        // query first.
        QCOMPARE(window_->CollectionBrowser().CurrentNode(), 9);
        QCOMPARE(QApplication::focusWidget(), window_->ViewTree());
        QCOMPARE(Search().Box().History(), QStringList({"side", "c.ogg"}));
    }

    void MalformedQueryShowsItsError() {
        Type("mp3");
        QTRY_COMPARE(Results().rowCount(), 3);
        // The text is appended, so the query becomes "mp3 colour:red".
        QTest::keyClicks(Field(), " colour:red");
        QTRY_COMPARE(Search().Box().ErrorText(), QString("position 5: unknown field \"colour\""));
        const QLabel* error = window_->findChild<QLabel*>("instantSearchError");
        QVERIFY(error && error->isVisible());
        // The rows found before stay until a query is good again.
        QCOMPARE(window_->ListArea()->currentWidget(), &Search().ResultsView());
        QCOMPARE(Results().rowCount(), 3);
        Field()->selectAll();
        QTest::keyClicks(Field(), "b");
        // Replacing the text with a valid query shows its rows and hides the error label.
        QTRY_COMPARE(Results().rowCount(), 2);
        QVERIFY(!error->isVisible());
        // An unclosed parenthesis shows the error again, and Escape hides it together with the
        // search.
        QTest::keyClicks(Field(), " (");
        QTRY_VERIFY(error->isVisible());
        QTest::keyClick(Field(), Qt::Key_Escape);
        QVERIFY(!error->isVisible());
    }

    void ChangesOfTheCollectionAreSearchedAgain() {
        Type("marked:yes");
        QTRY_COMPARE(Results().rowCount(), 0);
        QTRY_VERIFY(window_->StatusText(0) == "Found: 0");
        // Marking a's row in the browser: the next search sees the mark.
        QTest::keyClick(Field(), Qt::Key_Escape);
        // Selects node 2's folder and then the file-list row of node 3, file a, before toggling
        // its mark.
        window_->ViewTree()->setCurrentIndex(window_->CollectionBrowser().TreeModel().IndexOf(2));
        window_->FileList()->setFocus();
        window_->FileList()->selectRow(window_->CollectionBrowser().ListModel().RowOf(3));
        window_->CollectionBrowser().ToggleMarks();
        Type("marked:yes is:file");
        QTRY_COMPARE(Column(0), QStringList({"a"}));
    }

    // A long result reaches the view in parts, more each time it is scrolled to its end: the
    // count shown and the rows reachable are those of the whole result.
    void ALongResultReachesTheViewAsItScrolls() {
        Collection& collection = window_->CurrentCollection();
        collection.New();  // nothing reads the tree while it is replaced
        // Three times the first page size, so two more parts must arrive by scrolling.
        const int files = 3 * InstantResultsModel::kFirstRows;
        collection.Tree() = test::ManyFilesTree(files);
        window_->CollectionBrowser().RebuildViewTree();
        Type("file");
        QTRY_COMPARE(window_->StatusText(0), QString("Found: %1").arg(files));
        // Only the first page is loaded at first, although the status counts the whole result.
        QCOMPARE(Results().rowCount(), InstantResultsModel::kFirstRows);
        QTableView& view = Search().ResultsView();
        // Scrolls at most 100 times, so the test ends even if loading stops short.
        for (int scroll = 0; scroll < 100 && Results().rowCount() < files; ++scroll) {
            view.scrollToBottom();
            QTest::qWait(1);
        }
        QCOMPARE(Results().rowCount(), files);
        // Names run from "file 0", so the last of N rows is "file N-1".
        QCOMPARE(Results().index(files - 1, 0).data().toString(), QString("file %1").arg(files - 1));
        // Rows() holds the whole result, not only the part shown.
        QCOMPARE(int(Results().Rows().size()), files);
    }
};

VELMORA_WINDOW_TEST(InstantSearchTest)
#include "InstantSearchTest.moc"
