/*
 * Tests MessageWindow, which is built from text, a caption, up to three button texts, the number
 * of the button to focus and an icon. The checks cover how many buttons appear and that each has
 * its own mnemonic; which button gets focus and default status, falling back to button 1; and that
 * the result is the pressed button's number, or 0 for Escape. ShowMessageWindow blocks while its
 * window is modal, so the tests answer it from zero-delay or delayed timers that find the active
 * modal widget. The last checks cover the window's flags and margins, plain wrapped text, and a
 * message outliving a closing wait window.
 */
#include "support/KeyboardReach.h"
#include "support/WindowTests.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

using namespace velmora;

class MessageWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void ShowsOneToThreeButtons_data() {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("third");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << QString() << QString() << 1;
        QTest::newRow("two") << "No" << QString() << 2;
        QTest::newRow("three") << "No"
                               << "Cancel" << 3;
        // a third text shows all three, even when the second is empty
        QTest::newRow("third without second") << QString() << "Cancel" << 3;
    }
    void ShowsOneToThreeButtons() {
        QFETCH(QString, second);
        QFETCH(QString, third);
        QFETCH(int, count);
        // The arguments are the text, caption, three button texts, the number of the button to
        // focus, and the icon.
        MessageWindow window("text", "caption", "Yes", second, third, 1, kQuestionIcon);
        QCOMPARE(window.ButtonCount(), count);
        QCOMPARE(window.findChildren<QPushButton*>().size(), count);
        // An ampersand is put in front of the first letter to make it the mnemonic.
        QCOMPARE(window.Button(1)->text(), QString("&Yes"));  // Alt+Y presses it
        QVERIFY(test::ButtonsWithoutOwnMnemonic(window).isEmpty());
        // Asking for a button past the count returns null.
        QVERIFY(window.Button(count + 1) == nullptr);
    }

    void HasTheProgramsIconAndTheMarginsOfAStandardDialog() {
        // Empty second and third texts give a single button.
        MessageWindow window("text", "caption", "Ok", "", "", 1, kErrorIcon);
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
        QVERIFY(!window.windowIcon().isNull());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Every child must lie inside the window shrunk by the style's layout margin on all four
        // sides.
        const int margin = window.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &window);
        for (const QWidget* child : window.findChildren<QWidget*>()) {
            const QRect inside = window.rect().marginsRemoved(QMargins(margin, margin, margin, margin));
            QVERIFY2(inside.contains(child->geometry()), qPrintable(child->objectName()));
        }
    }

    void FocusesTheRequestedButtonOnlyWhenShown_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("focused");
        QTest::newRow("second of three") << 3 << 2 << 2;
        QTest::newRow("third of three") << 3 << 3 << 3;
        // A requested button that does not exist, or number 0, falls back to button 1.
        QTest::newRow("second of one") << 1 << 2 << 1;
        QTest::newRow("third of two") << 2 << 3 << 1;
        QTest::newRow("zero") << 2 << 0 << 1;
    }
    void FocusesTheRequestedButtonOnlyWhenShown() {
        QFETCH(int, buttons);
        QFETCH(int, requested);
        QFETCH(int, focused);
        MessageWindow window("text", "caption", "A", buttons > 1 ? "B" : "", buttons > 2 ? "C" : "",
                             requested, kErrorIcon);
        window.show();
        // Focus is checked only after the window is active, because it is given when the window is
        // shown.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), window.Button(focused));
        QVERIFY(window.Button(focused)->isDefault());
    }

    void ResultIsTheButtonNumberOrZeroForEscape() {
        for (int button = 1; button <= 3; ++button) {
            // A new window for each button, since pressing one sets the result that is read back.
            MessageWindow window("text", "caption", "A", "B", "C", 1, kWarningIcon);
            window.show();
            QTest::mouseClick(window.Button(button), Qt::LeftButton);
            QCOMPARE(window.result(), button);
        }
        MessageWindow window("text", "caption", "A", "B", "C", 2, kWarningIcon);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Escape closes with result 0 even though button 2 has focus.
        QTest::keyClick(window.Button(2), Qt::Key_Escape);
        QCOMPARE(window.result(), 0);
    }

    void ShowMessageWindowReturnsThePressedButton() {
        // A zero-delay timer runs inside ShowMessageWindow's modal loop, since that call does not
        // return until a button is pressed.
        QTimer::singleShot(0, [] {
            auto* window = qobject_cast<MessageWindow*>(QApplication::activeModalWidget());
            QVERIFY(window);
            window->Button(2)->click();
        });
        QCOMPARE(ShowMessageWindow("text", "caption", "A", "B"), 2);
        QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
        QCOMPARE(ShowMessageWindow("text", "caption", "A", "B", "C", 3, kQuestionIcon), 0);
    }

    void AMessageAfterAWaitOutlivesTheClosingWaitWindow() {
        // The wait window keeps its last text on screen a while after the work; a message shown
        // meanwhile is not its child, so the wait window going away takes nothing with it.
        SetMinimumStepTime(std::chrono::milliseconds(200));
        ShowWaitWindow("Loading");
        SetWaitText("Read data");
        QTest::qWait(20);
        HideWaitWindow();
        QTimer::singleShot(600, [] {
            auto* window = qobject_cast<MessageWindow*>(QApplication::activeModalWidget());
            QVERIFY(window);
            window->Button(1)->click();
        });
        QCOMPARE(ShowMessageWindow("The file can not be read", "caption", "Ok"), 1);
        QVERIFY(!IsWaitWindowShown());
    }

    void ShowsTextPlainAndWrapped() {
        const QString name =
            "<b>not bold</b> & a very long name that goes past the seventy columns of a line";
        MessageWindow window(name, "caption", "Ok", {}, {}, 1, kInformationIcon);
        auto* text = window.findChild<QLabel*>("messageText");
        QVERIFY(text);
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QVERIFY(text->text().contains("<b>not bold</b> & a"));
        // Wrapping inserts a newline into the label's text itself.
        QVERIFY(text->text().contains('\n'));
    }
};

VELMORA_WINDOW_TEST(MessageWindowTest)
#include "MessageWindowTest.moc"
