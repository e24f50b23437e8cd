#include "widgets/ProgressWindow.h"
#include "widgets/WaitWindow.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace velmora;

namespace {
QDialog* OpenDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget)) return dialog;
    }
    return nullptr;
}

int OpenDialogs() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) count += qobject_cast<QDialog*>(widget) ? 1 : 0;
    return count;
}
}  // namespace

class StepWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void WaitWindowIsOneAtATimeAndWrapsItsText() {
        ShowWaitWindow("Loading");
        ShowWaitWindow("Saving");
        QCOMPARE(OpenDialogs(), 1);
        SetWaitText("Build collection from a rather long text...");
        QCOMPARE(WaitWindowText(), QString("Build collection from a\nrather long text..."));
        HideWaitWindow();
        QVERIFY(!IsWaitWindowShown());
        QCOMPARE(OpenDialogs(), 0);
        HideWaitWindow();  // hiding twice is harmless
    }

    void WaitingOutAStepRunsNoOtherEvents() {
        int fired = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
        ShowWaitWindow("Loading");
        timer.start();
        SetWaitText("Read data...");
        SetWaitText("Build collection...");
        HideWaitWindow();
        QCOMPARE(fired, 0);  // the command's own timers and notifiers wait until it is done
        QTRY_VERIFY(fired > 0);
    }

    void StepWindowsHaveNoTitleBarButtonsAndTheProgramsIcon() {
        ShowWaitWindow("Loading");
        const QDialog* wait = OpenDialog();
        QVERIFY(wait);
        const Qt::WindowFlags flags = wait->windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
        QCOMPARE(wait->minimumSize(), wait->maximumSize());  // nothing but moving left to the manager
        QVERIFY(!wait->windowIcon().isNull());
        HideWaitWindow();
    }

    // Runs on an X display (the Xvfb run of this test): offscreen windows show at once.
    void FirstPaintReachesTheScreenBeforeTheWorkStarts() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display");
        ShowWaitWindow("Loading");
        SetWaitText("Read data...");
        QDialog* wait = OpenDialog();
        QVERIFY(wait);
        // read back from the X server with no event run since the text was set, as during work
        const QImage onScreen = wait->screen()->grabWindow(wait->winId()).toImage();
        const QImage painted = wait->grab().toImage();
        HideWaitWindow();
        QCOMPARE(onScreen.convertToFormat(QImage::Format_RGB32), painted.convertToFormat(QImage::Format_RGB32));
    }

    void EachStepTextStaysTheMinimumTime() {
        ShowWaitWindow("Loading");
        QElapsedTimer timer;
        timer.start();
        SetWaitText("Read data...");
        SetWaitText("Build collection...");
        HideWaitWindow();
        // two texts, each kept on screen at least the minimum time
        QVERIFY(timer.elapsed() >= 2 * kMinimumStepTime.count());
    }

    void ScopesHideTheirWindowOnEveryPathOut() {
        try {
            WaitWindowScope wait("Loading");
            QVERIFY(IsWaitWindowShown());
            throw std::runtime_error("failed step");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!IsWaitWindowShown());
        {
            ProgressWindowScope progress("Searching");
            QCOMPARE(ProgressWindowValue(), 0);
            SetProgress(40);
            QCOMPARE(ProgressWindowValue(), 40);
            SetProgress(250);
            QCOMPARE(ProgressWindowValue(), 100);
            ShowProgressWindow("Again");
            QCOMPARE(OpenDialogs(), 1);
            QCOMPARE(ProgressWindowValue(), 0);
        }
        QVERIFY(!IsProgressWindowShown());
        QCOMPARE(ProgressWindowValue(), -1);
    }
};

QTEST_MAIN(StepWindowsTest)
#include "StepWindowsTest.moc"
