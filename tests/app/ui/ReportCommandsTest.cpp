// The Report command: dialog, save dialog with the last report file, the process window and the
// messages at the end; a folder that takes no file is reported before any work.
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/ReportCommands.h"
#include "report/ui/ReportDialog.h"
#include "support/FileSystemTraps.h"
#include "support/ModalAnswers.h"
#include "support/SampleCollection.h"
#include "support/WindowTests.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using test::AnswerNextMessage;
using test::WhenShown;

class ReportCommandsTest : public QObject {
    Q_OBJECT
private:
    // Holds the sample collection and settings file, created again by init before each test.
    QTemporaryDir folder_;
    std::unique_ptr<MainWindow> window_;
    // Collects every save dialog request the report command makes, so a test can check its title,
    // folder, name and filter.
    std::vector<FileDialogRequest> requests_;
    QString dialogAnswer_;

    void ConfirmReportDialog() {
        // Arranges for the next report dialog to be accepted as soon as it shows.
        WhenShown<ReportDialog>([](ReportDialog& dialog) { dialog.OkButton()->click(); });
    }

private slots:
    void init() {
        const QString sample = folder_.filePath("sample.col");
        QVERIFY(test::WriteSampleCollection(sample));
        window_ = std::make_unique<MainWindow>(
            std::make_unique<QSettings>(folder_.filePath("settings.ini"), QSettings::IniFormat));
        requests_.clear();
        // The dialog function is installed before StartUp, so every request goes through it and
        // not through a real dialog.
        window_->findChild<ReportCommands*>()->SetFileDialogFunction([this](const FileDialogRequest& request) {
            requests_.push_back(request);
            return dialogAnswer_;
        });
        window_->StartUp(sample);
    }

    void WritesTheReportAndSaysWhere() {
        // The last report file is in a folder that does not exist. The request still expects its
        // base name "cd", while its folder comes from LastSaveDir.
        window_->AppSettings().LastReportFile = folder_.filePath("gone/cd.txt");
        window_->AppSettings().LastSaveDir = folder_.path();
        dialogAnswer_ = folder_.filePath("out.txt");
        ConfirmReportDialog();
        auto seen = AnswerNextMessage(1);
        window_->Actions().Report1->trigger();
        QVERIFY(seen->shown);
        QCOMPARE(seen->caption, QString("Information"));
        // Line breaks are removed, so the check ignores wrapping. The removal also alters
        // seen->text.
        QCOMPARE(seen->text.remove(u'\n'), "The report successfully created in the file: " + dialogAnswer_);
        QCOMPARE(requests_.size(), size_t(1));
        QCOMPARE(requests_[0].title, QString("Save report as"));
        QCOMPARE(requests_[0].folder, folder_.path());
        QCOMPARE(requests_[0].fileName, QString("cd"));
        QCOMPARE(requests_[0].filter, QString("Text (*.txt)"));
        // A successful report remembers the chosen file as the next default.
        QCOMPARE(window_->AppSettings().LastReportFile, dialogAnswer_);
        QFile report(dialogAnswer_);
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(report.readAll().startsWith("Name "));
    }

    void AFolderThatTakesNoFileShowsMessage77() {
        QDir(folder_.path()).mkdir("locked");
        const test::ImmutableFolder locked(folder_.filePath("locked"));
        // Skips when the test cannot make the folder unwritable, and gives the reason.
        if (!locked.Ready()) QSKIP(qPrintable(locked.Why()));
        dialogAnswer_ = folder_.filePath("locked/out.txt");
        ConfirmReportDialog();
        auto seen = AnswerNextMessage(1);
        window_->Actions().Report1->trigger();
        QVERIFY(seen->shown);
        QCOMPARE(seen->caption, QString("Error"));
        // Only the start of the text is checked, up to the opening bracket after the path.
        QVERIFY(seen->text.remove(u'\n').startsWith("Can not save in the file: " + dialogAnswer_ + " ("));
    }

    // The next save dialog starts where a report was last written, not where one failed.
    void AFailedReportLeavesTheSaveFolderAsItWas() {
        const QString before = window_->AppSettings().LastSaveDir;
        window_->AppSettings().LastReportFile = folder_.filePath("cd.txt");
        dialogAnswer_ = folder_.filePath("missing/out.txt");
        ConfirmReportDialog();
        auto seen = AnswerNextMessage(1);
        window_->Actions().Report1->trigger();
        QVERIFY(seen->shown);
        QCOMPARE(seen->caption, QString("Error"));
        // Neither setting changes, so the next dialog uses the same folder and name as before the
        // failure.
        QCOMPARE(window_->AppSettings().LastSaveDir, before);
        QCOMPARE(window_->AppSettings().LastReportFile, folder_.filePath("cd.txt"));
    }

    void TheOpenCollectionIsNeverWrittenOver() {
        const QString sample = folder_.filePath("sample.col");
        QFile file(sample);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Closing the file lets the same QFile be opened again afterwards to compare the bytes.
        file.close();
        dialogAnswer_ = sample;
        ConfirmReportDialog();
        auto seen = AnswerNextMessage(1);
        window_->Actions().Report1->trigger();
        QVERIFY(seen->shown);
        QVERIFY(seen->text.startsWith("The file is the collection being read; choose another file:"));
        QVERIFY(seen->text.endsWith(sample));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void CancelledDialogAsksForNoFile() {
        WhenShown<ReportDialog>([](ReportDialog& dialog) { dialog.reject(); });
        window_->Actions().Report1->trigger();
        // Cancelling the report dialog ends the command before any save dialog is requested.
        QVERIFY(requests_.empty());
    }
};

VELMORA_WINDOW_TEST(ReportCommandsTest)
#include "ReportCommandsTest.moc"
