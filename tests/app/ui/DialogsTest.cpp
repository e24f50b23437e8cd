/*
 * Exercises the application's dialogs: Enter and Escape on each of them, button mnemonics, the
 * folder information and statistics windows over a million-file tree, the column chooser's
 * ordering and signed slot values, and the options dialog's language packs, controls, player
 * commands and code page. Most dialogs are built directly and driven through their accessors.
 * Modal ones are handled from QTimer::singleShot callbacks or WhenShown hooks, which run once the
 * dialog's own event loop has started.
 */
#include "app/AboutDialog.h"
#include "app/ColumnsDialog.h"
#include "app/InformationDialog.h"
#include "app/OptionsDialog.h"
#include "app/RenameLabelDialog.h"
#include "browser/ItemInformation.h"
#include "platform/Settings.h"
#include "search/ui/StatisticsDialog.h"
#include "support/CollectionBuilder.h"
#include "support/Heartbeat.h"
#include "support/KeyboardReach.h"
#include "support/ModalAnswers.h"
#include "support/WindowTests.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <span>

using namespace velmora;

namespace {

// Thirteen slot values. ColumnsDialog lists the twelve after the first, so list row i maps to slot
// i + 1. A positive value stands for a checked (shown) column and a negative one for a hidden
// column, as ColumnsDialogStoresSignedSlotsInListOrder traces.
const ColumnSlotValues kDefaultSlots{1000250, -3010080, -3020080, -3030100, -3040100, -1050100, -1060100,
                                     1070100, 1080100,  1090100,  1100070,  1110070,  1120100};

// A failed QVERIFY here records the failure and returns from this helper only, so the calling test
// goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The item texts of a combo box, in list order.
QStringList Entries(const QComboBox* box) {
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
    return entries;
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void EnterConfirmsAndEscapeCancelsEveryDialog_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // Each row gives the key to press and the dialog result it must produce.
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void EnterConfirmsAndEscapeCancelsEveryDialog() {
        QFETCH(int, key);
        QFETCH(int, result);
        QTemporaryDir folder;
        Settings settings;
        const InformationRow row{Msg::Title, "Song", true};
        std::vector<std::unique_ptr<QDialog>> dialogs;
        dialogs.push_back(std::make_unique<ColumnsDialog>(kDefaultSlots, false));
        dialogs.push_back(std::make_unique<OptionsDialog>(settings, QStringList{folder.path()}));
        dialogs.push_back(std::make_unique<RenameLabelDialog>("MUSIC\\Rock", "MUSIC"));
        dialogs.push_back(std::make_unique<AboutDialog>());
        // The InformationDialog gets a span over the single row.
        dialogs.push_back(std::make_unique<InformationDialog>("a.mp3", std::span(&row, 1)));
        for (const auto& dialog : dialogs) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            // ButtonsWithoutOwnMnemonic must find no buttons; if it finds any, their names become
            // the failure message.
            QVERIFY2(test::ButtonsWithoutOwnMnemonic(*dialog).isEmpty(),
                     qPrintable(test::ButtonsWithoutOwnMnemonic(*dialog).join(", ")));
            QWidget* focused = QApplication::focusWidget();
            // The key goes to the widget that holds the focus, or to the dialog itself when no
            // widget has it.
            QTest::keyClick(focused ? focused : dialog.get(), Qt::Key(key));
            // The class name in the message tells which of the five dialogs failed.
            QVERIFY2(!dialog->isVisible(), dialog->metaObject()->className());
            QVERIFY2(dialog->result() == result, dialog->metaObject()->className());
        }
    }

    // The walks over a million files behind the information and statistics windows run beside
    // the window, which goes on serving events.
    void LargeFolderInformationAndStatisticsKeepTheWindowServed() {
        const CollectionTree tree = test::ManyFilesTree(1000000);
        QString artist;
        // Records the first line edit's text and accepts the dialog, so ShowFolderInfo can return.
        test::WhenShown<InformationDialog>([&artist](InformationDialog& dialog) {
            artist = dialog.findChildren<QLineEdit*>().first()->text();
            dialog.accept();
        });
        test::Heartbeat heartbeat;
        // The information for node 1 is gathered under the heartbeat, which checks that events
        // kept being served meanwhile.
        ShowFolderInfo(tree, 1, "V", nullptr);
        QVERIFY2(heartbeat.Served(), heartbeat.Report());
        QCOMPARE(artist, QString("Various"));

        QString folders;
        test::WhenShown<StatisticsDialog>([&folders](StatisticsDialog& dialog) {
            // Reads the label named figure4, which here shows the folder count.
            folders = dialog.findChild<QLabel*>("figure4")->text();
            dialog.accept();
        });
        const test::Heartbeat again;
        ShowStatistics(tree, {}, nullptr);
        QVERIFY2(again.Served(), again.Report());
        QCOMPARE(folders, QString("1 Folder(s)"));
    }

    void ColumnsDialogStoresSignedSlotsInListOrder() {
        ColumnsDialog dialog(kDefaultSlots, false);
        QListWidget* list = dialog.List();
        // Twelve rows for thirteen slots, because slot 0 never appears in the list.
        QCOMPARE(list->count(), 12);
        QCOMPARE(list->item(0)->text(), QString("Size"));
        QCOMPARE(list->item(6)->text(), QString("ID3-Tag: Title"));
        QCOMPARE(list->item(6)->checkState(), Qt::Checked);

        list->setCurrentRow(0);
        // Moving up from row 0 and moving down from row 11 leave the order unchanged.
        dialog.MoveSelectedUp();  // the first entry stays first
        QCOMPARE(list->item(0)->text(), QString("Size"));
        // Duration, at row 1 and stored at slot 2 as -3020080, is checked and moved to row 0, so
        // slot 1 becomes 3020080. Size, pushed to row 1, keeps its negative value -3010080 in slot
        // 2.
        list->setCurrentRow(1);  // Duration: shown, then to the top
        list->item(1)->setCheckState(Qt::Checked);
        dialog.MoveSelectedUp();
        list->setCurrentRow(11);
        dialog.MoveSelectedDown();  // the last entry stays last
        // Unchecking Title at row 6 flips the sign of slot 7 from 1070100 to -1070100.
        list->setCurrentRow(6);  // Title: hidden
        list->item(6)->setCheckState(Qt::Unchecked);
        const ColumnSlotValues values = dialog.SlotValues();
        QCOMPARE(values[0], 1000250);
        QCOMPARE(values[1], 3020080);
        QCOMPARE(values[2], -3010080);
        QCOMPARE(values[7], -1070100);
        QCOMPARE(values[12], 1120100);
    }

    void ColumnsDialogCancelChangesNothing() {
        ColumnSlotValues values = kDefaultSlots;
        bool autoSize = false;
        // The callback runs once ShowColumnsDialog's modal loop is active, so activeModalWidget is
        // the dialog.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<ColumnsDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->List()->item(0)->setCheckState(Qt::Checked);
            dialog->reject();
        });
        // Rejecting returns false and leaves the caller's values untouched, even though a box was
        // checked.
        QVERIFY(!ShowColumnsDialog(values, autoSize, nullptr));
        QCOMPARE(values, kDefaultSlots);
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<ColumnsDialog*>(QApplication::activeModalWidget());
            dialog->List()->item(0)->setCheckState(Qt::Checked);
            dialog->accept();
        });
        // Accepting writes the values back: Size at row 0 is now checked, so slot 1 becomes
        // positive.
        QVERIFY(ShowColumnsDialog(values, autoSize, nullptr));
        QCOMPARE(values[1], 3010080);
    }

    void OptionsDialogListsPacksAndStoresTheChosenOne() {
        QTemporaryDir folder;
        // The pack files differ in suffix case; the list shows both names in lower case and sorted
        // after "default".
        WriteFile(folder.filePath("Deutsch.LNG"), "000Deutsch\r\n001Sammlung\r\n");
        WriteFile(folder.filePath("Zulu.lng"), "000isiZulu\r\n");
        Settings settings;
        settings.LangName = "zulu.lng";
        {
            OptionsDialog dialog(settings, {folder.path()});
            QCOMPARE(Entries(dialog.LanguageList()), QStringList({"default", "deutsch.lng", "zulu.lng"}));
            // The stored name "zulu.lng" selects row 2. The name shown is read from the pack's
            // contents, not from its file name.
            QCOMPARE(dialog.LanguageList()->currentIndex(), 2);
            QCOMPARE(dialog.LanguageName(), QString("isiZulu"));
            dialog.LanguageList()->setCurrentIndex(1);
            // setCurrentIndex alone does not emit activated, so the test emits it to behave like a
            // user choice.
            emit dialog.LanguageList()->activated(1);
            QCOMPARE(dialog.LanguageName(), QString("Deutsch"));
            dialog.accept();
        }
        QCOMPARE(settings.LangName, QString("deutsch.lng"));
        {
            OptionsDialog dialog(settings, {folder.path()});
            dialog.LanguageList()->setCurrentIndex(0);
            emit dialog.LanguageList()->activated(0);
            // Choosing "default" shows no pack name, and accepting stores an empty LangName.
            QCOMPARE(dialog.LanguageName(), QString());
            dialog.accept();
        }
        QCOMPARE(settings.LangName, QString());
    }

    void OptionsDialogSelectsBuiltInForAMissingPackAndCancelKeepsAll() {
        QTemporaryDir folder;
        Settings settings;
        settings.LangName = "gone.lng";
        settings.PreferTag = 2;
        const Settings before = settings;
        OptionsDialog dialog(settings, {folder.path()});
        // A pack that no longer exists selects the built-in entry in row 0.
        QCOMPARE(dialog.LanguageList()->currentIndex(), 0);
        dialog.reject();
        // Reject must leave every field, including PreferTag, as it was.
        QVERIFY(settings == before);
    }

    void OptionsDialogOkStoresEveryControl() {
        QTemporaryDir folder;
        Settings settings;
        OptionsDialog dialog(settings, {folder.path()});
        // Flipping every box checks that each box is written back to its own setting.
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) box->setChecked(!box->isChecked());
        dialog.findChildren<QRadioButton*>().at(1)->setChecked(true);
        // With default settings, the code page list starts on ISO-8859-1.
        QCOMPARE(dialog.CodePageList()->currentText(), QStringLiteral("ISO-8859-1"));
        dialog.CodePageList()->setCurrentText("WINDOWS-1251");
        dialog.accept();
        const Settings defaults;
        QCOMPARE(settings.AutoBackup, !defaults.AutoBackup);
        QCOMPARE(settings.ValidFiles, !defaults.ValidFiles);
        QCOMPARE(settings.GuessedEncoder, !defaults.GuessedEncoder);
        QCOMPARE(settings.UpdateMounted, !defaults.UpdateMounted);
        QCOMPARE(settings.Fingerprint, !defaults.Fingerprint);
        QCOMPARE(settings.AutoOpen, !defaults.AutoOpen);
        QCOMPARE(settings.UseWindowSettings, !defaults.UseWindowSettings);
        QCOMPARE(settings.PreferTag, 2);
        QCOMPARE(settings.TagCodePage, QStringLiteral("WINDOWS-1251"));
    }

    // Test tries the command as it stands in its field and says what happened; Ok stores both
    // commands, Cancel neither.
    void OptionsDialogTestsAndStoresThePlayerCommands() {
        QTemporaryDir folder;
        Settings settings;
        settings.EnqueueCommand = "audacious --enqueue";
        OptionsDialog dialog(settings, {folder.path()});
        // The Enqueue field starts from the stored command, and Play starts empty.
        QCOMPARE(dialog.CommandEdit(PlayVerb::Enqueue)->text(), QString("audacious --enqueue"));
        QVERIFY(dialog.CommandEdit(PlayVerb::Play)->text().isEmpty());
        std::vector<std::pair<PlayVerb, QString>> tried;
        bool starts = true;
        // The stub records each verb and command it is given. On success it names the first word
        // of the command; otherwise it reports the whole command.
        dialog.SetPlayerTester([&](PlayVerb verb, const QString& command) {
            tried.emplace_back(verb, command);
            return starts ? PlayerTest{true, "The player started: " + command.section(' ', 0, 0)}
                          : PlayerTest{false, "Can not start the player: " + command};
        });
        // The spaces around the command are removed before testing, as the recorded command "vlc
        // --play-and-exit %f" shows.
        dialog.CommandEdit(PlayVerb::Play)->setText(" vlc --play-and-exit %f ");
        auto seen = test::AnswerNextMessage(1);
        dialog.TestButton(PlayVerb::Play)->click();
        QVERIFY(seen->shown);
        QCOMPARE(seen->caption, QString("Information"));
        QCOMPARE(seen->text, QString("The player started: vlc"));
        starts = false;
        seen = test::AnswerNextMessage(1);
        // Testing Enqueue uses the field's text as it stands, which is still the stored command.
        dialog.TestButton(PlayVerb::Enqueue)->click();
        QCOMPARE(seen->caption, QString("Error"));
        QCOMPARE(tried, (std::vector<std::pair<PlayVerb, QString>>{{PlayVerb::Play, "vlc --play-and-exit %f"},
                                                                   {PlayVerb::Enqueue, "audacious --enqueue"}}));
        QCOMPARE(settings.PlayCommand, QString());  // nothing stored before Ok
        dialog.accept();
        // Ok stores the Play field with its spaces removed.
        QCOMPARE(settings.PlayCommand, QString("vlc --play-and-exit %f"));
        QCOMPARE(settings.EnqueueCommand, QString("audacious --enqueue"));
    }

    void OptionsDialogShowsTheCodePageOfTheSettingInItsIconvSpelling() {
        QTemporaryDir folder;
        Settings settings;
        settings.TagCodePage = "koi8-r";
        OptionsDialog dialog(settings, {folder.path()});
        // The lower-case setting is shown in upper case.
        QCOMPARE(dialog.CodePageList()->currentText(), QStringLiteral("KOI8-R"));
        settings.TagCodePage = "no such page";
        OptionsDialog unknown(settings, {folder.path()});
        // A code page the list does not know falls back to ISO-8859-1.
        QCOMPARE(unknown.CodePageList()->currentText(), QStringLiteral("ISO-8859-1"));
    }
};

VELMORA_WINDOW_TEST(DialogsTest)
#include "DialogsTest.moc"
