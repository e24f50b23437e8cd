/*
 * Qt Test suite for the wait and progress step windows. It checks that only one step dialog is
 * open at a time and that step texts stay up for a minimum time without blocking the caller. It
 * also checks that jobs run beside the GUI thread while its timers keep firing, how progress
 * rounds to a percentage, the dialog's window flags and modality, and that scope objects close
 * their window even when an exception leaves them. The two helpers find open dialogs by scanning
 * the application's top-level widgets.
 */
#include "widgets/ProgressWindow.h"
#include "widgets/WaitWindow.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <stdexcept>

using namespace velmora;

namespace {
// Returns the first top-level QDialog or null; the tests expect at most one, so the first is the
// step window under test.
QDialog* OpenDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget)) return dialog;
    }
    return nullptr;
}

// topLevelWidgets also lists hidden widgets, so a count of zero means the dialogs are gone, not
// merely hidden.
int OpenDialogs() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) count += qobject_cast<QDialog*>(widget) ? 1 : 0;
    return count;
}
}  // namespace

class StepWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init before every slot, which restores the default minimum step time that some
    // tests set to zero.
    void init() { SetMinimumStepTime(kMinimumStepTime); }

    void WaitWindowIsOneAtATimeAndWrapsItsText() {
        ShowWaitWindow("Loading");
        ShowWaitWindow("Saving");
        // The second show must reuse the one dialog; its title follows the latest call.
        QCOMPARE(OpenDialogs(), 1);
        QCOMPARE(OpenDialog()->windowTitle(), QString("Saving"));
        SetWaitText("Build collection from a rather long text...");
        // The expected text breaks between words, so wrapping happens at a space rather than
        // inside a word.
        QCOMPARE(WaitWindowText(), QString("Build collection from a\nrather long text..."));
        HideWaitWindow();
        QVERIFY(!IsWaitWindowShown());
        HideWaitWindow();  // hiding twice is harmless
        // QTRY_COMPARE runs the event loop until the count drops, because removal of the dialog
        // may be deferred.
        QTRY_COMPARE(OpenDialogs(), 0);
    }

    // The caller goes on at once; the window shows each text at least the minimum time, and
    // closes once the last one has had it.
    void StepTextsTakeTheirTurnWithoutHoldingTheCaller() {
        QStringList shown;
        QList<qint64> shownAt;
        QElapsedTimer clock;
        clock.start();
        QTimer watch;
        // Polls every millisecond and records each new label text with the time it first appeared,
        // plus "(closed)" once no dialog is left.
        connect(&watch, &QTimer::timeout, [&] {
            const QDialog* window = OpenDialog();
            const QString text = window ? window->findChild<QLabel*>()->text() : QString("(closed)");
            // Showing the window runs events until it is mapped: it may be seen before its first text.
            if (text.isEmpty()) return;
            if (shown.isEmpty() || shown.last() != text) {
                shown << text;
                shownAt << clock.elapsed();
            }
        });
        watch.start(1);
        ShowWaitWindow("Loading");
        SetWaitText("Read data...");
        SetWaitText("Build collection...");
        HideWaitWindow();
        // All four calls must return within one minimum step time, so the texts can only be shown
        // later, from the event loop.
        QVERIFY(clock.elapsed() < kMinimumStepTime.count());
        QVERIFY(!IsWaitWindowShown());
        QTRY_COMPARE(shown, QStringList({"Read data...", "Build collection...", "(closed)"}));
        // Five milliseconds of slack covers the one-millisecond polling and timer granularity.
        QVERIFY(shownAt[1] - shownAt[0] >= kMinimumStepTime.count() - 5);
        QVERIFY(shownAt[2] - shownAt[1] >= kMinimumStepTime.count() - 5);
    }

    // The work runs beside the window thread, which serves its events meanwhile; its steps reach
    // the wait window in order.
    void AJobRunsBehindTheWaitWindow() {
        // With no minimum time, each step text can appear as soon as the job sets it.
        SetMinimumStepTime(std::chrono::milliseconds(0));
        QStringList shown;
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            const QString text = WaitWindowText();
            if (!text.isEmpty() && !shown.contains(text)) shown << text;
        });
        tick.start(1);
        int result = 0;
        {
            // Leaving the braces destroys the scope, which closes the wait window before the
            // checks below run.
            const WaitWindowScope wait("Loading");
            result = RunBehindWaitWindow([](JobProgress& progress) {
                progress.Step("Read data...");
                QThread::msleep(100);
                progress.Step("Build collection...");
                QThread::msleep(100);
                return 7;
            });
        }
        QCOMPARE(result, 7);
        // The job sleeps about 200 ms; more than five one-millisecond ticks show that this thread
        // kept serving events meanwhile.
        QVERIFY(ticks > 5);
        QCOMPARE(shown, QStringList({"Read data...", "Build collection..."}));
        QCOMPARE(OpenDialogs(), 0);
    }

    void AJobDrivesTheProgressBar() {
        QList<int> values;
        {
            const ProgressWindowScope progress("Building");
            // Connected before the job starts, so every value the bar takes is recorded.
            connect(OpenDialog()->findChild<QProgressBar*>(), &QProgressBar::valueChanged,
                    [&values](int value) { values << value; });
            const bool built = RunBehindProgressWindow([](JobProgress& progress) {
                for (int i = 0; i <= 4; ++i) {
                    progress.SetProgress(i, 4);
                    QThread::msleep(80);
                }
                return true;
            });
            QVERIFY(built);
        }
        QVERIFY(!IsProgressWindowShown());
        QVERIFY(values.size() >= 2);
        QCOMPARE(values.last(), 100);
        // The values must never decrease and must end at 100, that is 4 of 4.
        QVERIFY(std::is_sorted(values.begin(), values.end()));
    }

    void ProgressIsARoundedPercentage() {
        // A zero total gives 0 instead of dividing. For example, 2 of 3 is 66.7 and rounds to 67.
        QCOMPARE(ProgressPercent(0, 0), 0);
        QCOMPARE(ProgressPercent(1, 3), 33);
        QCOMPARE(ProgressPercent(2, 3), 67);
        QCOMPARE(ProgressPercent(1, 200), 1);  // a half rounds up
        // Both values lie above the 32-bit int range, so the count and total must be taken as
        // 64-bit.
        QCOMPARE(ProgressPercent(5000000000, 5000000000), 100);
    }

    // Modal while shown, so the user's commands wait; the work, not the user, closes it.
    void StepWindowsHaveNoTitleBarButtonsAndTheProgramsIcon() {
        SetMinimumStepTime(std::chrono::milliseconds(0));
        ShowWaitWindow("Loading");
        QDialog* wait = OpenDialog();
        QVERIFY(wait);
        const Qt::WindowFlags flags = wait->windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
        QCOMPARE(wait->minimumSize(), wait->maximumSize());  // nothing but moving left to the manager
        QVERIFY(!wait->windowIcon().isNull());
        QCOMPARE(wait->windowModality(), Qt::ApplicationModal);
        // Neither Escape nor close() may dismiss the dialog; only HideWaitWindow does.
        QTest::keyClick(wait, Qt::Key_Escape);
        QVERIFY(!wait->close());
        QVERIFY(IsWaitWindowShown());
        HideWaitWindow();
        QCOMPARE(OpenDialogs(), 0);
    }

    // Runs on an X display (the Xvfb run of this test): offscreen windows show at once.
    void FirstPaintReachesTheScreenBeforeTheWorkStarts() {
        // Other platforms, such as offscreen, are skipped.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display");
        ShowWaitWindow("Loading");
        SetWaitText("Read data...");
        QDialog* wait = OpenDialog();
        QVERIFY(wait);
        // read back from the X server with no event run since the text was set, as during work
        const QImage onScreen = wait->screen()->grabWindow(wait->winId()).toImage();
        const QImage painted = wait->grab().toImage();
        HideWaitWindow();
        // Both grabs are converted to RGB32 so that a difference in pixel format does not fail the
        // comparison.
        QCOMPARE(onScreen.convertToFormat(QImage::Format_RGB32), painted.convertToFormat(QImage::Format_RGB32));
    }

    void ScopesHideTheirWindowOnEveryPathOut() {
        SetMinimumStepTime(std::chrono::milliseconds(0));
        try {
            WaitWindowScope wait("Loading");
            QVERIFY(IsWaitWindowShown());
            // The exception unwinds the scope, and its destructor must still hide the window.
            throw std::runtime_error("failed step");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!IsWaitWindowShown());
        {
            ProgressWindowScope progress("Searching");
            QCOMPARE(ProgressWindowValue(), 0);
            SetProgress(40);
            QCOMPARE(ProgressWindowValue(), 40);
            // Values above 100 are clamped to 100.
            SetProgress(250);
            QCOMPARE(ProgressWindowValue(), 100);
            // Showing again while a window is open keeps one dialog and resets its value to 0.
            ShowProgressWindow("Again");
            QCOMPARE(OpenDialogs(), 1);
            QCOMPARE(ProgressWindowValue(), 0);
        }
        QVERIFY(!IsProgressWindowShown());
        // -1 reports that no progress window is shown.
        QCOMPARE(ProgressWindowValue(), -1);
    }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StepWindowsTest)
#include "StepWindowsTest.moc"
