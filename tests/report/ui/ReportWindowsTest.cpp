// The report dialog's rules and the settings it stores, and the process window running a report
// to its end or to a cancel that keeps the previous file.
#include "platform/Settings.h"
#include "report/ReportWriter.h"
#include "report/ui/ReportDialog.h"
#include "report/ui/ReportProcessWindow.h"
#include "support/CollectionBuilder.h"
#include "support/Heartbeat.h"
#include "support/ModalAnswers.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using test::WhenShown;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Column numbers sit in each item's Qt::UserRole data, so the list order can be read back as
// numbers.
QList<int> ListedColumns(const QListWidget& list) {
    QList<int> columns;
    for (int row = 0; row < list.count(); ++row) columns.append(list.item(row)->data(Qt::UserRole).toInt());
    return columns;
}

}  // namespace

class ReportWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void OkNeedsARowKind() {
        // Default options show folder rows only, so unticking Folder leaves no row kind and
        // disables Ok until Volume is ticked.
        ReportDialog dialog(ReportOptions{});
        QVERIFY(dialog.OkButton()->isEnabled());
        dialog.RowBox(RowKind::Folder)->click();
        QVERIFY(!dialog.OkButton()->isEnabled());
        dialog.RowBox(RowKind::Volume)->click();
        QVERIFY(dialog.OkButton()->isEnabled());
    }

    void DifHasNoNumerationNorSummary() {
        ReportOptions options;
        options.numeration = options.summary = true;
        ReportDialog dialog(options);
        // DIF unticks and disables numeration and summary. Going back to Text enables them again
        // but does not restore the ticks.
        dialog.FormatButton(ReportFormat::Dif)->click();
        QVERIFY(!dialog.NumerationBox()->isEnabled() && !dialog.NumerationBox()->isChecked());
        QVERIFY(!dialog.SummaryBox()->isEnabled() && !dialog.SummaryBox()->isChecked());
        dialog.FormatButton(ReportFormat::Text)->click();
        QVERIFY(dialog.NumerationBox()->isEnabled() && !dialog.NumerationBox()->isChecked());
        QVERIFY(dialog.SummaryBox()->isEnabled() && !dialog.SummaryBox()->isChecked());
    }

    void UpAndDownStopAtTheEnds() {
        ReportDialog dialog(ReportOptions{});
        QListWidget& list = *dialog.ColumnList();
        const QList<int> before = ListedColumns(list);
        // The default order puts columns 13 to 16 right after 1 to 3, ahead of 4 to 12.
        QCOMPARE(before, (QList<int>{1, 2, 3, 13, 14, 15, 16, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        QCOMPARE(list.item(6)->text(), QString("Volume"));
        QCOMPARE(list.item(8)->text(), QString("Channel mode"));
        QCOMPARE(list.item(10)->text(), QString("ID3-Tag: Title"));
        list.setCurrentRow(0);
        dialog.UpButton()->click();
        QCOMPARE(ListedColumns(list), before);
        list.setCurrentRow(15);
        dialog.DownButton()->click();
        QCOMPARE(ListedColumns(list), before);
        list.setCurrentRow(0);
        // Three moves down carry column 1 from row 0 to row 3. The current row follows it, so
        // repeated clicks keep moving the same column.
        for (int i = 0; i < 3; ++i) dialog.DownButton()->click();
        QCOMPARE(ListedColumns(list).mid(0, 4), (QList<int>{2, 3, 13, 1}));
        QCOMPARE(list.currentRow(), 3);
    }

    // Ok stores every control; Cancel stores nothing.
    void OkStoresTheSettings() {
        Settings settings;
        settings.ReportItemsIndex[0] = 7;  // not a permutation: the default order is shown
        // The handler runs on the dialog when it is shown. Rejecting makes ShowReportDialog return
        // false and leaves every setting untouched.
        WhenShown<ReportDialog>([](ReportDialog& dialog) { dialog.reject(); });
        const Settings unchanged = settings;
        QVERIFY(!ShowReportDialog(settings, nullptr));
        QVERIFY(settings == unchanged);

        WhenShown<ReportDialog>([](ReportDialog& dialog) {
            // Ticking File adds file rows to the default folder rows, giving the row flags false,
            // false, true, true.
            dialog.RowBox(RowKind::File)->click();
            dialog.FormatButton(ReportFormat::Html)->click();
            dialog.NumerationBox()->click();
            dialog.MarkedOnlyButton()->click();
            dialog.SortingBox()->click();
            QListWidget& list = *dialog.ColumnList();
            list.setCurrentRow(0);
            // After column 1 moves down, row 0 holds column 2 and row 15 holds column 12; the two
            // item edits below act on those columns.
            dialog.DownButton()->click();
            list.item(15)->setCheckState(Qt::Checked);  // comment
            list.item(0)->setCheckState(Qt::Unchecked);  // duration
            dialog.OkButton()->click();
        });
        QVERIFY(ShowReportDialog(settings, nullptr));
        QCOMPARE(settings.ReportItemsIndex, (std::array<int, 16>{2, 1, 3, 13, 14, 15, 16, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        // The first four flags are the row kinds. The next sixteen are columns 1 to 16 in column
        // order, not list order, so column 2 is index 5 and column 12 is index 15.
        QCOMPARE(settings.ReportItems, (std::array<bool, 20>{false, false, true, true,                         // rows
                                                              true, false, true, false, false, false, false, false,  // 1..8
                                                              false, false, false, true, false, false, false, true}));
        // Html is stored as 3 and marked-only as scope 2. Numeration is now on, sorting is off,
        // and summary stays off.
        QCOMPARE(settings.ReportFormat, 3);
        QCOMPARE(settings.ReportScanning, 2);
        QVERIFY(settings.ItemNumeration && !settings.ReportSorting && !settings.ReportSummary);
    }

    void ProcessWindowWritesTheReport() {
        QTemporaryDir dir;
        const QString path = dir.filePath("report.txt");
        const CollectionTree tree = test::ManyFilesTree(50);
        ReportOptions options;
        options.rows = {true, true, true, true};
        SafeFileWriter target(path);
        QVERIFY(target.Open());
        ReportProcessWindow window(tree, options, "c.col", target);
        // Before exec, the title and the status lines show only their captions.
        QCOMPARE(window.windowTitle(), QString("Building"));
        QCOMPARE(window.StatusLine(), QString("Process: "));
        QCOMPARE(window.ObjectLine(), QString("Object: "));
        window.exec();
        QCOMPARE(window.Outcome(), ReportOutcome::Written);
        // Once the report is written, the status line keeps the last phase and the object line is
        // empty again.
        QCOMPARE(window.StatusLine(), QString("Process: Clear buffer"));
        QCOMPARE(window.ObjectLine(), QString("Object: "));
        // Two header lines plus 53 rows, each ended by CRLF.
        QCOMPARE(ReadAll(path).count("\r\n"), 2 + 53);
    }

    void ALargeReportKeepsTheWindowServed() {
        QTemporaryDir dir;
        const QString path = dir.filePath("report.html");
        const CollectionTree tree = test::ManyFilesTree(300000);
        ReportOptions options;
        options.rows = {true, true, true, true};
        options.included.fill(true);
        options.format = ReportFormat::Html;
        SafeFileWriter target(path);
        QVERIFY(target.Open());
        ReportProcessWindow window(tree, options, "c.col", target);
        // Heartbeat checks that the event loop kept being served while 300000 files were reported.
        const test::Heartbeat heartbeat;
        window.exec();
        QVERIFY2(heartbeat.Served(), heartbeat.Report());
        QCOMPARE(window.Outcome(), ReportOutcome::Written);
    }

    void CancelKeepsThePreviousFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("report.txt");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("previous");
        }
        const CollectionTree tree = test::ManyFilesTree(300000);
        ReportOptions options;
        options.rows = {true, true, true, true};
        options.included.fill(true);
        for (const bool closeBox : {false, true}) {
            SafeFileWriter target(path);
            QVERIFY(target.Open());
            ReportProcessWindow window(tree, options, "c.col", target);
            // As soon as the worker shows progress.
            QObject::connect(window.ProgressBar(), &QProgressBar::valueChanged, &window, [&window, closeBox] {
                if (closeBox) {
                    window.close();
                } else {
                    window.CancelButton()->click();
                }
            }, Qt::SingleShotConnection);
            window.exec();
            QCOMPARE(window.Outcome(), ReportOutcome::Stopped);
            // Either way the outcome is Stopped, and the file still holds its previous bytes.
            QCOMPARE(ReadAll(path), QByteArray("previous"));
        }
    }
};

QTEST_MAIN(ReportWindowsTest)
#include "ReportWindowsTest.moc"
