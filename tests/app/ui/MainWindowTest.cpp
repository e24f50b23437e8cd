/*
 * Checks the main window's menus, tool bar, status bar, language switching and stored window
 * state, each test on its own window. Two helpers turn action lists into plain strings, so a whole
 * menu or tool bar can be compared with one expected list. Tests that load another language
 * through SetActiveMessages put the built-in table back at their end, because the active table is
 * shared by every later test. Tests that pass a QSettings on a temporary INI file run StartUp,
 * which reads that file. The other tests use a default-constructed window.
 */
#include "app/Documentation.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/WindowSettings.h"
#include "browser/MenuMnemonics.h"
#include "core/BuiltinMessages.h"
#include "core/Messages.h"
#include "support/ModalAnswers.h"
#include "tools/ui/CheckDialog.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

using namespace velmora;

namespace {

// One line per entry: "-" for a separator, "caption" or "caption<TAB>shortcut".
QStringList Describe(const QList<QAction*>& actions) {
    // Captions go through WithoutMnemonic before comparing, so the expected lists below carry no
    // accelerator markers. A shortcut is joined to its caption with a tab, e.g. "Open\tCtrl+O".
    QStringList lines;
    for (const QAction* action : actions) {
        if (action->isSeparator()) {
            lines << "-";
        } else if (action->shortcut().isEmpty()) {
            lines << WithoutMnemonic(action->text());
        } else {
            lines << WithoutMnemonic(action->text()) + '\t' + action->shortcut().toString();
        }
    }
    return lines;
}

// Hidden actions are skipped and separators become "|", so the list follows what the bar shows in
// its current state.
QStringList VisibleToolButtons(QToolBar* bar) {
    QStringList hints;
    for (const QAction* action : bar->actions()) {
        if (action->isVisible()) hints << (action->isSeparator() ? "|" : action->toolTip());
    }
    return hints;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The window has no StartUp and no language change here, so every caption comes from the
    // built-in messages. The help menu's title is "?".
    void MenusHoldEveryItemInOrder() {
        MainWindow window;
        const MainActions& a = window.Actions();
        QCOMPARE(Describe(window.menuBar()->actions()),
                 QStringList({"Collection", "Edit", "View", "Tools", "?"}));
        QCOMPARE(Describe(a.CollectionMenu->actions()),
                 QStringList({"New", "Open\tCtrl+O", "Reopen", "Save\tCtrl+S", "Save as", "-",
                              "Statistics\tCtrl+I", "Report\tCtrl+R", "-", "Exit"}));
        QCOMPARE(Describe(a.EditMenu->actions()),
                 QStringList({"Add volume\tF8", "Volume list\tCtrl+L", "Import", "-", "Update volume\tF4",
                              "Rename label\tF2", "-", "Sort all"}));
        QCOMPARE(Describe(a.ViewMenu->actions()),
                 QStringList({"Grid lines", "Hot track", "File extensions", "Full path", "-", "Toolbar",
                              "Status bar", "-", "Font", "Columns"}));
        QCOMPARE(Describe(a.ToolsMenu->actions()),
                 QStringList({"Search\tF3", "Tag editor\tCtrl+T", "File renamer\tCtrl+F", "CD cover\tCtrl+V",
                              "-", "Options"}));
        QCOMPARE(Describe(a.HelpMenu->actions()),
                 QStringList({"Info\tF1", "History", "License", "-", "Homepage", "Feedback", "-", "About"}));
        QCOMPARE(Describe(a.PopupMenu->actions()),
                 QStringList({"Play\tF5", "Enqueue\tF6", "Save as playlist", "-", "Update volume\tF4",
                              "Delete volume", "Rename label\tF2", "-", "Marked\tF9", "Information\tF7"}));
    }

    // The built-in row writes an empty LangName. The German row names the pack file, and expects
    // its caption for the collection menu.
    void EveryMenuItemHasAnAcceleratorOfItsOwnInAnyLanguage_data() {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("collection");
        QTest::newRow("built-in") << QString() << "Collection";
        QTest::newRow("German") << "deutsch.lng" << "Sammlung";
    }
    // Within one menu, each item that is not a separator needs an accelerator key that no other
    // item in that menu uses. Keys may repeat across different menus.
    void EveryMenuItemHasAnAcceleratorOfItsOwnInAnyLanguage() {
        QFETCH(QString, pack);
        QFETCH(QString, collection);
        // The block below closes the QSettings so the value reaches the file before the window
        // opens the same file.
        QTemporaryDir folder;
        {
            QSettings settings(folder.filePath("Velmora.ini"), QSettings::IniFormat);
            settings.setValue("LangName", pack);
        }
        MainWindow window(std::make_unique<QSettings>(folder.filePath("Velmora.ini"), QSettings::IniFormat));
        window.StartUp();
        const MainActions& a = window.Actions();
        for (QWidget* menu : std::initializer_list<QWidget*>{a.MenuBar, a.CollectionMenu, a.EditMenu, a.ViewMenu,
                                                             a.ToolsMenu, a.HelpMenu, a.PopupMenu}) {
            QSet<QString> keys;
            for (const QAction* item : menu->actions()) {
                if (item->isSeparator()) continue;
                // QKeySequence::mnemonic returns the Alt+letter marked in the caption, or an empty
                // sequence when none is marked.
                const QString key = QKeySequence::mnemonic(item->text()).toString();
                QVERIFY2(!key.isEmpty(), qPrintable(item->text()));
                QVERIFY2(!keys.contains(key), qPrintable(item->text()));
                keys.insert(key);
            }
        }
        QCOMPARE(MessageText(Msg::Collection), collection);  // the table itself keeps its texts
        // The language chosen by StartUp stays active after the window is gone, so the built-in
        // table is restored here.
        SetActiveMessages(MessageTable::Builtin());
    }

    void InfoWithoutAProgramForItsPageNamesThePage() {
        MainWindow window;  // the offscreen platform has no program that opens HTML
        window.show();
        // Catches the next message box and records its caption, text and whether it was shown.
        auto seen = test::AnswerNextMessage(1);
        window.Actions().Info1->trigger();
        // Marks the recorded answer as no longer wanted once the message has been handled.
        seen->withdrawn = true;
        QVERIFY(seen->shown);
        QCOMPARE(seen->caption, QString("Error"));
        // Line breaks are removed first, so the check does not depend on where the message text
        // wraps.
        QCOMPARE(QString(seen->text).remove('\n'), "Can not open the file: " + ManualPath());
    }

    void AFirstWindowIsCentredAndARestoredOneFitsTheScreen() {
        QTemporaryDir folder;
        // The INI file does not exist, so the window starts with no stored geometry and places
        // itself.
        MainWindow window(std::make_unique<QSettings>(folder.filePath("none.ini"), QSettings::IniFormat));
        window.StartUp();
        const QRect available = window.screen()->availableGeometry();
        QVERIFY(available.contains(window.geometry()));
        QVERIFY(window.geometry().top() > available.top());  // room for the title bar above
        // Allows one pixel because the centres of an odd-sized window and screen can differ by
        // rounding.
        QVERIFY(qAbs(window.geometry().center().x() - available.center().x()) <= 1);

        Settings saved = window.AppSettings();  // from a screen of a larger scale
        saved.UseWindowSettings = true;
        saved.Left = -300;
        saved.Top = 40;
        saved.Width = 4000;
        saved.Height = 3000;
        // A stored rectangle that starts left of the screen and is far larger than it must still
        // end up inside the available area.
        ApplyWindowSettings(window, saved);
        QVERIFY(available.contains(window.geometry()));
    }

    void HiddenToolsAnswerOnlyToTheirShortcuts() {
        MainWindow window;
        const MainActions& a = window.Actions();
        // These four actions are absent from every menu listed above, yet each one keeps a
        // shortcut.
        QCOMPARE(Describe({a.Check1, a.Cheat1, a.Selection1, a.Copy1}),
                 QStringList({"Check\tCtrl+Shift+F12", "Cheat\tCtrl+Shift+F1", "Selection\tCtrl+A",
                              "Copy\tCtrl+C"}));
        window.show();
        // Window shortcuts fire only in the active window, so the test waits for activation before
        // pressing the keys.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy check(a.Check1, &QAction::triggered);
        bool shown = false;
        // Rejecting the dialog as soon as it shows ends its modal loop, so keyClick returns.
        test::WhenShown<CheckDialog>([&shown](CheckDialog& dialog) {
            shown = true;
            dialog.reject();
        });
        QTest::keyClick(&window, Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(check.size(), 1);
        QVERIFY(shown);
    }

    void ToolButtonsFollowTheMenuStates() {
        MainWindow window;
        MainActions& a = window.Actions();
        a.SetUnsavedChanges(false);
        // With nothing unsaved and no volumes, Save, Report, Volume list, Sort all and the first
        // Search button are hidden. Save and Report are disabled as well.
        a.SetCollectionHasVolumes(false);
        QCOMPARE(VisibleToolButtons(a.ToolBar),
                 QStringList({"New", "Open", "Statistics", "|", "Add volume", "|", "Tag editor",
                              "File renamer", "CD cover", "|", "About", "|", "Search"}));
        QVERIFY(!a.Save1->isEnabled());
        QVERIFY(!a.Report1->isEnabled());
        a.SetUnsavedChanges(true);
        a.SetCollectionHasVolumes(true);
        // Both states on adds the five hidden buttons back in their places. The last "Search",
        // after the final separator, is visible in both states.
        QCOMPARE(VisibleToolButtons(a.ToolBar),
                 QStringList({"New", "Open", "Save", "Statistics", "Report", "|", "Add volume", "Volume list",
                              "Sort all", "|", "Search", "Tag editor", "File renamer", "CD cover", "|",
                              "About", "|", "Search"}));
        QVERIFY(a.Save1->isEnabled() && a.Sort1->isEnabled() && a.Search1->isEnabled());
        a.SetCurrentIsVolume(false);
        QVERIFY(!a.Update1->isEnabled() && !a.Rename1->isEnabled());
    }

    void LanguagePackChangesEveryCaptionAndHint() {
        MainWindow window;
        QStringList pack;
        // Each entry holds its zero-padded index, e.g. n=1 gives "001T001". A caption taken from
        // the wrong entry therefore shows a different number than the one expected.
        for (int n = 0; n < 235; ++n) pack << QString("%1T%1").arg(n, 3, 10, QChar('0'));
        SetActiveMessages(MessageTable(pack));
        window.Retranslate();
        const MainActions& a = window.Actions();
        QCOMPARE(WithoutMnemonic(a.CollectionMenu->title()), QString("T001"));
        QCOMPARE(WithoutMnemonic(a.Reopen1->title()), QString("T213"));
        QCOMPARE(WithoutMnemonic(a.FileRenamer1->text()), QString("T220"));
        QCOMPARE(WithoutMnemonic(a.Information1->text()), QString("T052"));
        QCOMPARE(a.ToolButtonOf(a.CDCover1)->toolTip(), QString("T030"));
        // The status bar's tooltip is expected to use the same entry as the Information action.
        QCOMPARE(window.statusBar()->toolTip(), QString("T052"));
        SetActiveMessages(MessageTable::Builtin());
    }

    void LayoutHasMinimumSizesAndSixEqualStatusPanels() {
        MainWindow window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.minimumWidth() >= 640 && window.minimumHeight() >= 480);
        QVERIFY(window.ViewTree()->minimumWidth() >= 100);
        const auto panels = window.statusBar()->findChildren<QLabel*>();
        QCOMPARE(panels.size(), 6);
        // Allows two pixels, since dividing the bar's width among six panels can leave a
        // remainder.
        for (const QLabel* panel : panels) QVERIFY(qAbs(panel->width() - panels[0]->width()) <= 2);
        window.SetStatusTexts({"1", "2", "<i>3</i>", "4", "5", "6"});
        QCOMPARE(window.StatusText(2), QString("<i>3</i>"));
        // The third panel keeps the markup as given but shows it as plain text, so "<i>3</i>"
        // appears literally.
        QCOMPARE(panels[2]->textFormat(), Qt::PlainText);
    }

    void SettingsWrittenOnCloseComeBackAtTheNextStart() {
        QTemporaryDir folder;
        const QString ini = folder.filePath("Velmora.ini");
        {
            MainWindow window(std::make_unique<QSettings>(ini, QSettings::IniFormat));
            window.StartUp();
            window.show();
            window.Actions().GridLines1->setChecked(true);
            window.Actions().FileExtensions1->setChecked(true);
            window.Actions().ToolBar1->setChecked(false);
            window.showMaximized();
            // Closing the window writes its settings. The window is destroyed at the end of the
            // block, before the file is read.
            QVERIFY(window.close());
        }
        QSettings written(ini, QSettings::IniFormat);
        QCOMPARE(written.value("AppState").toInt(), 1);
        QCOMPARE(written.value("GridLines").toString(), QString("true"));
        // The language is changed in the same file, so the next start must read both the window
        // state and the language from it.
        written.setValue("LangName", "deutsch.lng");
        written.sync();

        MainWindow window(std::make_unique<QSettings>(ini, QSettings::IniFormat));
        window.StartUp();
        QVERIFY(window.Actions().GridLines1->isChecked());
        QVERIFY(window.Actions().FileExtensions1->isChecked());
        QVERIFY(!window.Actions().ToolBar1->isChecked());
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        QCOMPARE(WithoutMnemonic(window.Actions().CollectionMenu->title()), QString("Sammlung"));
        SetActiveMessages(MessageTable::Builtin());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
