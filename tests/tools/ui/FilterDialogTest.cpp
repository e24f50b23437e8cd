// The filter dialog offscreen: the fields follow the selected row, Add stops at 100 rows, Remove
// and the Delete key, and Ok / Cancel through ShowFilterDialog.
#include "support/ModalAnswers.h"
#include "support/WindowTests.h"
#include "tools/ui/FilterDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace velmora;

// Builds a FilterDialog straight from DefaultReplacementTable, or has ShowFilterDialog open one
// and lets the callback given to test::WhenShown act on it once it is shown.
class FilterDialogTest : public QObject {
    Q_OBJECT
private slots:
    void FieldsFollowTheSelectionAndEditTheRow() {
        // The default table has 9 rows and the first row is current on open, so the fields already
        // show its search text "\\".
        FilterDialog dialog(DefaultReplacementTable());
        QCOMPARE(dialog.List()->topLevelItemCount(), 9);
        QVERIFY(dialog.RemoveButton()->isEnabled());
        QCOMPARE(dialog.SearchEdit()->text(), QString("\\"));
        QCOMPARE(dialog.ReplacementEdit()->maxLength(), 20);
        // Typing into the replacement field changes the row at once: Table() reflects it with no
        // confirm step.
        QTest::keyClicks(dialog.ReplacementEdit(), "-");
        QCOMPARE(dialog.Table().front(), (ReplacementPair{"\\", "-"}));

        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(2));
        QCOMPARE(dialog.SearchEdit()->text(), QString(":"));
        // With no row selected both fields are disabled and emptied, so the keys typed below reach
        // no row and row 2 keeps {":", ""}.
        dialog.List()->clearSelection();
        QVERIFY(!dialog.SearchEdit()->isEnabled() && !dialog.ReplacementEdit()->isEnabled());
        QVERIFY(dialog.SearchEdit()->text().isEmpty());
        QVERIFY(!dialog.RemoveButton()->isEnabled());
        QTest::keyClicks(dialog.SearchEdit(), "x");  // disabled: no row changes
        QCOMPARE(dialog.Table()[2], (ReplacementPair{":", ""}));
    }

    void AddStopsAtOneHundredRowsRemoveAndDeleteKeyRemoveTheSelectedRow() {
        FilterDialog dialog(DefaultReplacementTable());
        dialog.List()->setFocus();
        // The Delete key acts on the focused list: the selected first row goes, 9 becomes 8, and
        // "/" moves to the front.
        QTest::keyClick(dialog.List(), Qt::Key_Delete);
        QCOMPARE(dialog.List()->topLevelItemCount(), 8);
        QCOMPARE(dialog.Table().front().search, std::string("/"));
        // 8 rows plus 92 clicks reach 100; the 3 further clicks meet a disabled Add button and
        // change nothing.
        for (int i = 0; i < 95; ++i) dialog.AddButton()->click();
        QCOMPARE(dialog.List()->topLevelItemCount(), 100);
        QVERIFY(!dialog.AddButton()->isEnabled());
        QCOMPARE(dialog.List()->currentItem(), dialog.List()->topLevelItem(99));  // the new row is selected
        QVERIFY(dialog.SearchEdit()->isEnabled() && dialog.SearchEdit()->text().isEmpty());
        // Types a non-ASCII character by its text alone, with no key code.
        QTest::sendKeyEvent(QTest::Click, dialog.SearchEdit(), Qt::Key_unknown, QStringLiteral("ä"), {});
        QTest::keyClicks(dialog.ReplacementEdit(), "ae");
        QCOMPARE(dialog.Table().back(), (ReplacementPair{"ä", "ae"}));
        // Removing the selected last row takes the table from 100 to 99 and enables Add again; the
        // rows added before it are still empty pairs.
        dialog.RemoveButton()->click();
        QVERIFY(dialog.AddButton()->isEnabled());
        QCOMPARE(dialog.Table().size(), std::size_t(99));
        QCOMPARE(dialog.Table().back(), (ReplacementPair{}));
    }

    void OkReplacesTheTableCancelKeepsIt() {
        ReplacementTable table = DefaultReplacementTable();
        test::WhenShown<FilterDialog>([](FilterDialog& dialog) {
            dialog.RemoveButton()->click();
            dialog.reject();
        });
        // A rejected dialog returns false and leaves the caller's table as it was, even though a
        // row was removed inside it.
        QVERIFY(!ShowFilterDialog(table));
        QCOMPARE(table, DefaultReplacementTable());

        test::WhenShown<FilterDialog>([](FilterDialog& dialog) {
            dialog.RemoveButton()->click();
            dialog.AddButton()->click();
            QTest::keyClicks(dialog.SearchEdit(), "&");
            QTest::keyClicks(dialog.ReplacementEdit(), "and");
            dialog.accept();
        });
        // Accepted: 9 rows minus the first plus one added is 9 again, with "/" first and the new
        // pair last.
        QVERIFY(ShowFilterDialog(table));
        QCOMPARE(table.size(), std::size_t(9));
        QCOMPARE(table.front().search, std::string("/"));
        QCOMPARE(table.back(), (ReplacementPair{"&", "and"}));
    }
};

VELMORA_WINDOW_TEST(FilterDialogTest)
#include "FilterDialogTest.moc"
