/*
 * Drives a MainWindow through its collection commands: opening at start-up, opening and saving a
 * large collection, the save prompts before New and Close, Save as, replacing a file that another
 * program rewrote, open and import failures, and the reopen list. Each test gets a fresh window
 * from init(). The window reads its own INI file, starts on a sample collection written into the
 * temporary folder, and uses a stubbed file dialog that records each request and answers with
 * dialogAnswer_. Message boxes are answered ahead of time through AnswerNextMessage, so each test
 * sets the answer before it triggers the action that shows the box.
 */
#include "app/Browser.h"
#include "app/CollectionCommands.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/ViewTreeModel.h"
#include "core/Collection.h"
#include "support/CollectionBuilder.h"
#include "support/Heartbeat.h"
#include "support/ModalAnswers.h"
#include "support/SampleCollection.h"
#include "support/WindowTests.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace velmora;
using test::AnswerNextMessage;

class CollectionCommandsTest : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, so every test shares it; init() rewrites sample.col in it
    // and reuses settings.ini.
    QTemporaryDir folder_;
    QString sample_;
    std::unique_ptr<MainWindow> window_;
    // Every file dialog request the window made since the last init(), in order; tests read back()
    // for the latest one.
    std::vector<FileDialogRequest> requests_;
    // Read each time the stub runs, so a test can change the answer between two triggers; init()
    // clears it.
    QString dialogAnswer_;

    Collection& Current() { return window_->CurrentCollection(); }
    MainActions& Actions() { return window_->Actions(); }
    // Marks node 1 only when the tree has more than one node, so this also works on an emptied
    // collection. It then flags the change and refreshes the menus, which is what enables Save
    // (StartUpOpensTheCommandLineCollection checks this).
    void MakeChange() {
        if (Current().Tree().Count() > 1) Current().Tree().SetMarked(1, true);
        Current().SetCollectionChanged();
        window_->CollectionBrowser().RefreshMenuStates();
    }

private slots:
    void initTestCase() { SetMinimumStepTime(std::chrono::milliseconds(0)); }

    void init() {
        sample_ = folder_.filePath("sample.col");
        QVERIFY(test::WriteSampleCollection(sample_));
        window_ = std::make_unique<MainWindow>(
            std::make_unique<QSettings>(folder_.filePath("settings.ini"), QSettings::IniFormat));
        requests_.clear();
        dialogAnswer_.clear();
        // Replaces the real file dialogs for the whole test, so no dialog ever waits for a user.
        window_->Commands().SetFileDialogFunction([this](const FileDialogRequest& request) {
            requests_.push_back(request);
            return dialogAnswer_;
        });
        // The path is passed with spaces around it, yet the next test expects the bare path in the
        // title and in LastCol[0], so StartUp must trim its argument.
        window_->StartUp(" " + sample_ + " ");
    }

    void StartUpOpensTheCommandLineCollection() {
        QCOMPARE(window_->windowTitle(), "Velmora - " + sample_);
        // The view tree shows the sample's two top-level folders.
        QCOMPARE(window_->CollectionBrowser().TreeModel().rowCount(), 2);
        QCOMPARE(window_->AppSettings().LastCol[0], sample_);
        QVERIFY(Actions().Reopen1->isEnabled());
        // menu states of an unchanged collection with volumes
        QVERIFY(!Actions().Save1->isEnabled());
        QVERIFY(!Actions().ToolButtonOf(Actions().Save1)->isVisible());
        QVERIFY(Actions().Report1->isEnabled() && Actions().Sort1->isEnabled());
        MakeChange();
        QVERIFY(Actions().Save1->isEnabled());
    }

    void AFailedCommandLineOpenShowsItsErrorOverTheWindowThenOpensTheLastCollection() {
        // The fixture's window is dropped before a second window is built on a different settings
        // file.
        window_.reset();
        const QString ini = folder_.filePath("last.ini");
        {
            QSettings settings(ini, QSettings::IniFormat);
            settings.clear();
            settings.setValue("LangName", "");
            settings.setValue("CurrentCollection", sample_);  // AutoOpen keeps its default: on
        }
        MainWindow window(std::make_unique<QSettings>(ini, QSettings::IniFormat));
        const QString missing = folder_.filePath("missing.col");
        QWidget* owner = nullptr;
        bool windowShown = false;
        QString text;
        // Hooks the next MessageWindow: it records the parent, whether the main window was already
        // visible, and the text, then clicks button 1.
        test::WhenShown<MessageWindow>([&](MessageWindow& message) {
            owner = message.parentWidget();
            windowShown = window.isVisible();
            text = message.findChild<QLabel*>(QStringLiteral("messageText"))->text();
            message.Button(1)->click();
        });
        // The missing file fails to open. The error sits over the already visible window, and the
        // collection named by CurrentCollection is opened afterwards, as the title shows.
        window.StartUp(missing);
        QCOMPARE(owner, &window);
        QVERIFY(windowShown);
        QVERIFY(text.startsWith("Can not open the file"));
        QCOMPARE(window.windowTitle(), "Velmora - " + sample_);
        QCOMPARE(window.CollectionBrowser().TreeModel().rowCount(), 2);
    }

    // A million files: reading and writing run beside the window, which goes on serving events.
    void OpenAndSaveOfALargeCollectionKeepTheWindowServed() {
        const QString large = folder_.filePath("large.col");
        {
            // The collection is written by a separate Collection in its own scope, so the window
            // first meets it through OpenFile.
            Collection writer;
            writer.Tree() = test::ManyFilesTree(1000000);
            QVERIFY(writer.Save(large, false).ok);
        }
        {
            // The Heartbeat covers only this scope, so it judges event serving during the open
            // call alone.
            const test::Heartbeat heartbeat;
            QVERIFY(window_->Commands().OpenFile(large, false));
            QVERIFY2(heartbeat.Served(), heartbeat.Report());
        }
        // The tree holds three nodes besides the million files.
        QCOMPARE(Current().Tree().Count(), 1 + 1 + 1 + 1000000);
        QCOMPARE(window_->windowTitle(), "Velmora - " + large);
        MakeChange();
        {
            const test::Heartbeat heartbeat;
            QVERIFY(window_->Commands().Save());
            QVERIFY2(heartbeat.Served(), heartbeat.Report());
        }
        QVERIFY(!Current().CollectionChanged());
        // Reopening the file and finding node 1 still marked proves that the change from
        // MakeChange reached the disk.
        QVERIFY(Current().Open(large).ok);
        QVERIFY(Current().Tree().IsMarked(1));
        QFile::remove(large);
    }

    void SavePromptNoDiscardsEscapeAndCancelStop() {
        MakeChange();
        // Buttons 0 and 3 must both leave everything as it was: the same title and a collection
        // still flagged as changed.
        for (int button : {0, 3}) {
            auto seen = AnswerNextMessage(button);
            Actions().New1->trigger();
            QVERIFY(seen->shown);
            QCOMPARE(seen->caption, QString("Confirmation"));
            QCOMPARE(seen->text, QString("The collection has changed. Would you like to save the changes?"));
            QCOMPARE(window_->windowTitle(), "Velmora - " + sample_);
            QVERIFY(Current().CollectionChanged());
        }
        // Button 2 discards the change: the title loses its path, the tree empties and Report
        // becomes disabled.
        auto no = AnswerNextMessage(2);
        Actions().New1->trigger();
        QVERIFY(no->shown);
        QCOMPARE(window_->windowTitle(), QString("Velmora"));
        QCOMPARE(window_->CollectionBrowser().TreeModel().rowCount(), 0);
        QVERIFY(!Actions().Report1->isEnabled());
        QFile file(sample_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // This relies on the sample as written lacking this byte and on a save after MakeChange
        // adding it, as SavePromptYesSavesFirst checks.
        QVERIFY(!file.readAll().contains('\x1e'));  // nothing was saved
    }

    void SavePromptYesSavesFirst() {
        MakeChange();
        AnswerNextMessage(1);
        Actions().New1->trigger();
        QCOMPARE(window_->windowTitle(), QString("Velmora"));
        QFile file(sample_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains('\x1e'));
    }

    void SavePromptYesOnANewCollectionStopsWhenSaveAsIsCancelled() {
        // The first New leaves a collection with no file, so a later Yes has to go through Save
        // as.
        Actions().New1->trigger();  // unchanged: no question
        QCOMPARE(window_->windowTitle(), QString("Velmora"));
        MakeChange();
        AnswerNextMessage(1);
        // With the dialog answer still as init() left it, the save does not happen, New stops, and
        // the marked change is kept.
        Actions().New1->trigger();
        QCOMPARE(requests_.size(), size_t(1));
        QCOMPARE(requests_[0].title, QString("Save as"));
        QVERIFY(Current().CollectionChanged());  // nothing lost

        // Once the dialog names a path, Yes saves there, and New then proceeds with nothing
        // changed.
        dialogAnswer_ = folder_.filePath("new.col");
        AnswerNextMessage(1);
        Actions().New1->trigger();
        QVERIFY(QFile::exists(dialogAnswer_));
        QVERIFY(!Current().CollectionChanged());
    }

    void ClosingWithChangesAsksAndCancelKeepsTheWindow() {
        window_->show();
        MakeChange();
        // Cancel makes close() return false and keeps the window shown; No on the next try lets it
        // close.
        AnswerNextMessage(3);
        QVERIFY(!window_->close());
        QVERIFY(window_->isVisible());
        AnswerNextMessage(2);
        QVERIFY(window_->close());
        // Closing writes the open collection's path into the settings file the window was built
        // with.
        QSettings written(folder_.filePath("settings.ini"), QSettings::IniFormat);
        QCOMPARE(written.value("CurrentCollection").toString(), sample_);
    }

    void SaveAsProposesTheCurrentFolderAndName() {
        Actions().SaveAs1->trigger();
        QCOMPARE(requests_.back().kind, FileDialogRequest::Save);
        QCOMPARE(requests_.back().folder, folder_.path());
        // The proposed name is the current file's base name without its suffix.
        QCOMPARE(requests_.back().fileName, QString("sample"));
        QCOMPARE(requests_.back().filter, QString("Collection file (*.col)"));
        QCOMPARE(requests_.back().defaultSuffix, QString("col"));

        const QString before = window_->AppSettings().LastSaveDir;
        // The missing subfolder makes the save fail, so an error box is shown and answered with
        // button 1.
        dialogAnswer_ = folder_.filePath("missing/copy.col");
        auto failed = AnswerNextMessage(1);
        Actions().SaveAs1->trigger();
        QVERIFY(failed->shown);
        QCOMPARE(window_->AppSettings().LastSaveDir, before);  // a folder that took no file is not remembered

        dialogAnswer_ = folder_.filePath("copy.col");
        Actions().SaveAs1->trigger();
        QCOMPARE(window_->windowTitle(), "Velmora - " + dialogAnswer_);
        QCOMPARE(window_->AppSettings().LastSaveDir, folder_.path());
        QCOMPARE(window_->AppSettings().LastCol[0], dialogAnswer_);
        // A successful Save as puts the new path first in LastCol and moves the sample down to the
        // second slot.
        QCOMPARE(window_->AppSettings().LastCol[1], sample_);
    }

    void SavingOverAnotherProgramsSaveAsksFirst() {
        MakeChange();
        // A second Collection deletes node 1's subtree and saves over sample_, so the file no
        // longer matches what the window loaded.
        Collection other;
        QVERIFY(other.Open(sample_).ok);
        other.Tree().DeleteSubtree(1);
        QVERIFY(other.Save(sample_, false).ok);
        const QByteArray otherSave = [&] {
            QFile file(sample_);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        // Saving now asks whether to replace the file. No leaves the other program's bytes in
        // place and keeps the change pending.
        auto no = AnswerNextMessage(2);
        Actions().Save1->trigger();
        QVERIFY(no->shown);
        QCOMPARE(no->caption, QString("Confirmation"));
        QCOMPARE(no->text, sample_ + "\nThe selected file already exists! Would you like to replace it?");
        QVERIFY(Current().CollectionChanged());
        QFile file(sample_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), otherSave);
        file.close();

        auto yes = AnswerNextMessage(1);
        Actions().Save1->trigger();
        QVERIFY(yes->shown);
        QVERIFY(!Current().CollectionChanged());
        // After this program's own save, a further save over the same file is made without any
        // question.
        auto unasked = AnswerNextMessage(2);
        MakeChange();
        Actions().Save1->trigger();  // the file is this program's own save now
        QVERIFY(!unasked->shown);
        QVERIFY(!Current().CollectionChanged());
        unasked->withdrawn = true;
    }

    void OpenAndImportReportFailuresWithThePath() {
        dialogAnswer_ = folder_.filePath("missing.col");
        auto open = AnswerNextMessage(1);
        Actions().Open1->trigger();
        // Newlines are removed before comparing, so a message that breaks the path onto its own
        // line still matches.
        QCOMPARE(QString(open->text).remove(QChar(10)), "Can not open the file: " + dialogAnswer_);
        QCOMPARE(window_->windowTitle(), "Velmora - " + sample_);
        // The folder of a failed open is remembered, unlike the folder of a failed Save as.
        QCOMPARE(window_->AppSettings().LastOpenDir, folder_.path());

        // The dialog answer is still the missing path, so the import fails as well.
        auto import = AnswerNextMessage(1);
        Actions().Import1->trigger();
        QCOMPARE(import->caption, QString("Error"));
        QVERIFY(import->text.startsWith("Can not import from the file:"));
        QCOMPARE(requests_.back().filter, QString("Collection file (*.col *.vlm)"));

        dialogAnswer_ = sample_;
        auto done = AnswerNextMessage(1);
        // Importing the sample into itself doubles the top-level rows from 2 to 4 and counts as a
        // change, so Save becomes enabled.
        Actions().Import1->trigger();
        QCOMPARE(done->text, QString("The importing finished successfully."));
        QCOMPARE(window_->CollectionBrowser().TreeModel().rowCount(), 4);
        QVERIFY(Actions().Save1->isEnabled());
    }

    void ReopenListIsNumberedAndCleared() {
        auto& entries = window_->AppSettings().LastCol;
        // Empty slots are skipped, and the numbering has no gaps: the third slot is shown as item
        // 2.
        entries = {"/a.col", "", "/b & c.col", "", ""};
        QMenu menu;
        window_->Commands().FillReopenMenu(&menu);
        QStringList captions;
        for (const QAction* item : menu.actions()) captions << (item->isSeparator() ? "-" : item->text());
        // The ampersand is doubled so that the menu shows it literally instead of taking it as a
        // mnemonic.
        QCOMPARE(captions, QStringList({"1 /a.col", "2 /b && c.col", "-", "Clear"}));
        menu.actions().last()->trigger();
        QVERIFY(std::all_of(entries.begin(), entries.end(), [](const QString& e) { return e.isEmpty(); }));
        QVERIFY(!Actions().Reopen1->isEnabled());
        // With every slot empty, refilling yields no actions at all, not even Clear.
        window_->Commands().FillReopenMenu(Actions().OpenDropDown);
        QVERIFY(Actions().OpenDropDown->actions().isEmpty());
    }

    void ReopenOpensWithPrompt() {
        const QString other = folder_.filePath("other.col");
        // A copy gives the reopen list a second existing file.
        QVERIFY(QFile::copy(sample_, other));
        window_->AppSettings().LastCol = {sample_, other, "", "", ""};
        window_->Commands().FillReopenMenu(Actions().Reopen1);
        MakeChange();
        // Item 1 is the copy. Since the collection changed, the save prompt comes first, and No
        // discards the change before the copy opens.
        AnswerNextMessage(2);
        Actions().Reopen1->actions().at(1)->trigger();
        QCOMPARE(window_->windowTitle(), "Velmora - " + other);
        QCOMPARE(window_->AppSettings().LastCol[0], other);
        QCOMPARE(window_->AppSettings().LastCol[1], sample_);
    }
};

VELMORA_WINDOW_TEST(CollectionCommandsTest)
#include "CollectionCommandsTest.moc"
