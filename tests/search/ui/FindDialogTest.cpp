// The Find dialog: enabling of Find and On drive, the settings in and out, the name history.
#include "browser/MenuMnemonics.h"
#include "platform/Settings.h"
#include "search/FindSettings.h"
#include "search/ui/FindDialog.h"
#include "support/KeyboardReach.h"
#include "support/WindowTests.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace velmora;

class FindDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Starts with no property term and no comparison in use, so only text can make Find usable.
    void FindAndOnDriveFollowThePageRules() {
        Settings settings;
        settings.Property.fill(0);
        settings.CompareName = false;
        FindDialog dialog(settings, {});
        QCOMPARE(dialog.Pages().currentIndex(), int(FindDialog::NamePage));
        QVERIFY(!dialog.FindButton().isEnabled());
        // Name text of blanks only leaves Find disabled; any visible character enables both Find
        // and On drive.
        QTest::keyClicks(dialog.NameText().lineEdit(), "   ");
        QVERIFY(!dialog.FindButton().isEnabled());
        QTest::keyClicks(dialog.NameText().lineEdit(), "x");
        QVERIFY(dialog.FindButton().isEnabled() && dialog.OnDriveButton().isEnabled());

        dialog.Pages().setCurrentIndex(FindDialog::PropertyPage);
        // On drive stays off on the property page. Find needs at least one checked term, and a
        // term's lists are enabled only while its check is on.
        QVERIFY(!dialog.FindButton().isEnabled() && !dialog.OnDriveButton().isEnabled());
        QVERIFY(!dialog.PropertyList(1, 0).isEnabled());
        dialog.PropertyCheck(1).setChecked(true);
        QVERIFY(dialog.FindButton().isEnabled() && dialog.PropertyList(1, 0).isEnabled());

        dialog.Pages().setCurrentIndex(FindDialog::TagPage);
        QVERIFY(!dialog.FindButton().isEnabled());
        dialog.TagText(4).setText("  ");
        QVERIFY(!dialog.FindButton().isEnabled());
        dialog.TagText(4).setText("1999");
        QVERIFY(dialog.FindButton().isEnabled());

        dialog.Pages().setCurrentIndex(FindDialog::DuplicatesPage);
        QVERIFY(!dialog.FindButton().isEnabled());
        // Choosing scope 1 and then the Tag comparison moves the checked scope to 3 and disables
        // button 1; clearing Tag enables it again.
        dialog.DuplicateScope().button(1)->setChecked(true);
        dialog.CompareCheck(2).setChecked(true);  // Tag
        QVERIFY(dialog.FindButton().isEnabled());
        QCOMPARE(dialog.DuplicateScope().checkedId(), 3);
        QVERIFY(!dialog.DuplicateScope().button(1)->isEnabled());
        dialog.CompareCheck(2).setChecked(false);
        QVERIFY(dialog.DuplicateScope().button(1)->isEnabled());
        // Same audio disables scope 1 just as the Tag comparison does.
        dialog.CompareCheck(3).setChecked(true);  // Same audio: files only too
        QCOMPARE(WithoutMnemonic(dialog.CompareCheck(3).text()), QString("Same audio"));
        QVERIFY(dialog.FindButton().isEnabled());
        QVERIFY(!dialog.DuplicateScope().button(1)->isEnabled());
    }

    void SettingsRoundTripOnConfirmOnly() {
        Settings settings;
        // FindArea 2 opens the tag page. Only the non-empty history entries fill the combo, three
        // here.
        settings.FindArea = 2;
        settings.LastNameText = {"Live", "rock", "", "Pop", "", ""};
        settings.NameArea = 9;          // out of range: directories and files
        settings.Property[5] = 200;     // out of range: the default 2
        settings.TagText[1] = "Owls";
        settings.DuplicateArea = 2;
        // Kept to show that cancelling changes nothing.
        const Settings before = settings;
        {
            FindDialog dialog(settings, {});
            QCOMPARE(dialog.Pages().currentIndex(), int(FindDialog::TagPage));
            QCOMPARE(dialog.NameText().count(), 3);
            QCOMPARE(dialog.NameText().currentText(), QString("Live"));
            QCOMPARE(dialog.NameScope().checkedId(), 1);
            QCOMPARE(dialog.PropertyList(1, 1).currentIndex(), 2);
            QCOMPARE(dialog.TagText(1).text(), QString("Owls"));
            dialog.TagText(0).setText("Song");
            // reject leaves settings untouched even though a tag field was edited.
            dialog.reject();
        }
        QVERIFY(settings == before);

        FindDialog dialog(settings, {});
        dialog.Pages().setCurrentIndex(FindDialog::NamePage);
        // The blanks around the text are trimmed before it enters the history. Return in the field
        // accepts.
        dialog.NameText().setEditText(" ROCK ");
        dialog.PropertyCheck(5).setChecked(true);
        dialog.PropertyList(5, 0).setCurrentIndex(1);
        QTest::keyClick(dialog.NameText().lineEdit(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(settings.FindArea, 0);
        // "ROCK" goes first and "rock" is removed as a duplicate that differs only in case. The
        // other entries move down, with the empties at the end.
        QCOMPARE(settings.LastNameText, (std::array<QString, 6>{"ROCK", "Live", "Pop", "", "", ""}));
        QCOMPARE(settings.NameArea, 1);
        // The valid-tag term's flag and choice are written, and the out-of-range value is saved as
        // its default 2.
        QCOMPARE(settings.Property[15], 1);
        QCOMPARE(settings.Property[16], 1);
        QCOMPARE(settings.Property[5], 2);
        // Values on pages not used in this search are still written back unchanged.
        QCOMPARE(settings.TagText[1], QString("Owls"));
        QCOMPARE(settings.DuplicateArea, 2);
    }

    void OnDriveConfirmsWithThePickedSource() {
        Settings settings;
        settings.LastNameText[0] = "x";
        int asked = 0;
        std::optional<QString> answer;
        // The drive picker runs on each On drive click; an empty optional keeps the dialog open.
        FindDialog dialog(settings, [&] {
            ++asked;
            return answer;
        });
        dialog.OnDriveButton().click();
        QCOMPARE(asked, 1);
        QVERIFY(dialog.result() != QDialog::Accepted);
        answer = QString("/media/E/Music");
        dialog.OnDriveButton().click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The picked folder is kept for the search.
        QCOMPARE(dialog.DrivePath(), QString("/media/E/Music"));
    }

    // Tab goes through the page's own controls, then Find, On drive and Cancel, then the page tabs.
    void TabFollowsTheControlsThenTheButtonsThenThePages() {
        Settings settings;
        settings.LastNameText[0] = "x";
        settings.TagText[0] = "t";
        FindDialog dialog(settings, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Labels each stop: buttons by their text without the mnemonic, the name combo or its line
        // edit as "text", the tab bar as "pages", and other line edits as "field".
        const auto named = [&](const QList<QWidget*>& stops) {
            QStringList names;
            for (QWidget* stop : stops) {
                if (const auto* button = qobject_cast<QAbstractButton*>(stop)) {
                    names << WithoutMnemonic(button->text());
                } else if (stop == &dialog.NameText() || stop == dialog.NameText().lineEdit()) {
                    names << "text";
                } else if (qobject_cast<QTabBar*>(stop)) {
                    names << "pages";
                } else if (qobject_cast<QLineEdit*>(stop)) {
                    names << "field";
                } else {
                    names << stop->metaObject()->className();
                }
            }
            return names;
        };
        // From the name field, seven Tab presses pass the scope choice, Match case, the three
        // buttons and the tab bar, then come back to the text.
        QCOMPARE(named(test::TabStops(7)),
                 (QStringList{"Directory and file", "Match case", "Find", "On drive", "Cancel", "pages", "text"}));
        for (const int page : {FindDialog::NamePage, FindDialog::PropertyPage, FindDialog::TagPage,
                               FindDialog::DuplicatesPage}) {
            dialog.Pages().setCurrentIndex(page);
            // Every button on every page has a mnemonic of its own.
            QVERIFY2(test::ButtonsWithoutOwnMnemonic(dialog).isEmpty(),
                     qPrintable(test::ButtonsWithoutOwnMnemonic(dialog).join(", ")));
        }

        dialog.Pages().setCurrentIndex(FindDialog::TagPage);
        // From the last tag field, Tab goes on to the buttons and the tab bar before returning to
        // a field.
        dialog.TagText(5).setFocus();
        QCOMPARE(named(test::TabStops(5)), (QStringList{"Find", "On drive", "Cancel", "pages", "field"}));
    }

    void HistoryHasNoTwoEntriesEqualButForCase() {
        const std::array<QString, 6> history = {"a", "Rock", "b", "c", "d", "e"};
        // " rock" is trimmed and replaces "Rock", so nothing falls off the six entries. A new text
        // pushes the last entry, "e", out.
        QCOMPARE(UpdatedNameHistory(history, " rock"), (std::array<QString, 6>{"rock", "a", "b", "c", "d", "e"}));
        QCOMPARE(UpdatedNameHistory(history, "new"), (std::array<QString, 6>{"new", "a", "Rock", "b", "c", "d"}));
        // A page setting outside the range opens the name page.
        QCOMPARE(FindAreaFromSetting(7), 0);
    }
};

VELMORA_WINDOW_TEST(FindDialogTest)
#include "FindDialogTest.moc"
