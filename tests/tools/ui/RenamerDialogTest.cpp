// The file renamer offscreen, over copies of a real MPEG file in a temporary folder on a made-up
// drive: enabling, renaming by pattern and by hand, restoring after reopening, sorting, deleting,
// the pattern's pop-up menu and the filter file written on close.
#include "audio/Id3v1.h"
#include "support/FakeVolumeTable.h"
#include "support/FolderTreeSelection.h"
#include "support/Heartbeat.h"
#include "support/ModalAnswers.h"
#include "support/MpegStream.h"
#include "support/TestData.h"
#include "tools/ui/FilterDialog.h"
#include "tools/ui/RenamerDialog.h"
#include "widgets/FolderTree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

namespace {

// Reads column 0 of each row in the order the model holds them, so sorting and renames can be
// checked by name order.
QStringList Captions(const QAbstractItemModel& model) {
    QStringList captions;
    for (int row = 0; row < model.rowCount(); ++row) captions << model.index(row, 0).data().toString();
    return captions;
}

// Waits until the dialog has read the folder it shows.
bool Loaded(const RenamerDialog& dialog) { return QTest::qWaitFor([&] { return !dialog.IsLoading(); }); }

// Answers Yes to the confirmation of Delete, then hands the message after it, if one comes, to
// act; setting the result's withdrawn stops waiting for it.
std::shared_ptr<test::SeenMessage> ConfirmDeleteThen(std::function<void(MessageWindow&)> act) {
    // Shared by both callbacks and the caller, so it outlives this function and the caller sees
    // what the second message said.
    auto next = std::make_shared<test::SeenMessage>();
    test::WhenShown<MessageWindow>([next, act](MessageWindow& confirmation) {
        // Registered only when the confirmation appears, so it catches the message shown after it
        // and not the confirmation itself.
        test::WhenShown<MessageWindow>([next, act](MessageWindow& message) {
            // Once the caller marks the result withdrawn, a message that comes later is neither
            // recorded nor acted on.
            if (next->withdrawn) return;
            next->shown = true;
            next->text = message.findChild<QLabel*>(QStringLiteral("messageText"))->text();
            act(message);
        });
        // Button 1 answers Yes, letting the delete go ahead.
        confirmation.Button(1)->click();
    });
    return next;
}

}  // namespace

// Each test gets the same temporary folder holding the album, journal and filter file, a drive
// table with that folder on a made-up volume, and settings that open the dialog on the album.
class RenamerDialogTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    test::FakeVolumeTable drives_;
    Settings settings_;

    QString Folder() const { return dir_.filePath("album"); }
    QString Journal() const { return dir_.filePath("rename.jnl"); }
    QString Filter() const { return dir_.filePath("vlm.flt"); }
    // Copies a real MPEG file under the given name, then writes an ID3v1 title and track into it;
    // the track defaults to 0.
    void Add(const QString& name, const char* title, int track = 0) const {
        const QString path = Folder() + '/' + name;
        test::WriteBytes(path, test::ReadBytes(test::TestDataPath("mpeg/cbr40_stereo_32k.mp3")));
        TID3v1Tag tag;
        tag.SetField(TID3v1Tag::kTitle, title);
        tag.SetTrack(track);
        tag.SaveToFile(path);
    }
    // Sorts by name with case counted, so "Same.mp3" comes before "b.mp3".
    QStringList Files() const { return QDir(Folder()).entryList(QDir::Files, QDir::Name); }

private slots:
    // Runs before each test: the album is emptied and the journal and filter file removed, so one
    // test's renames and filter edits are not read back in the next.
    void init() {
        QDir(Folder()).removeRecursively();
        QVERIFY(QDir().mkpath(Folder()));
        QFile::remove(Journal());
        QFile::remove(Filter());
        // Replacing the table drops whatever drives an earlier test added.
        drives_ = test::FakeVolumeTable();
        drives_.Add({dir_.path(), "/dev/sdb1", "ext4"}, VolumeInformation{"music", 1});
        settings_ = Settings();
        settings_.LastEditDir = Folder();
    }
    // A listing abandoned with its window still reads the drives: it ends before they change.
    void cleanup() { QVERIFY(WaitForBackgroundWork(std::chrono::seconds(10))); }

    void OpensOnTheLastFolderWithNothingSelected() {
        // notes.txt holds the same MPEG data yet is not listed below.
        Add("a.mp3", "First");
        Add("notes.txt", "Not listed");
        RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
        QVERIFY(Loaded(dialog));
        QCOMPARE(dialog.Tree()->SelectedPath(), QFile::encodeName(Folder()));
        QCOMPARE(Captions(*dialog.List()->model()), QStringList({"a.mp3"}));
        QCOMPARE(dialog.PatternEdit()->text(), QString("%04 - %02 - %01"));
        QCOMPARE(dialog.List()->model()->index(0, 4).data().toString(), QString("01"));  // the listing position
        QVERIFY(dialog.List()->isEnabled());
        QVERIFY(!dialog.List()->selectionModel()->hasSelection());
        QVERIFY(!dialog.RenameButton()->isEnabled() && !dialog.RestoreButton()->isEnabled());
        QVERIFY(!dialog.DeleteButton()->isEnabled());

        // A folder that does not exist leaves the list empty and disabled.
        dialog.LoadFolder(QFile::encodeName(dir_.filePath("gone")));
        QVERIFY(Loaded(dialog));
        QCOMPARE(dialog.List()->model()->rowCount(), 0);
        QVERIFY(!dialog.List()->isEnabled());
    }

    void ReadsTheFolderOffTheWindowThread() {
        Add("a.mp3", "First");
        // Another program holds the journal: reading it waits, the window does not.
        const int lock = ::open(QFile::encodeName(Journal()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
        RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
        // Gives the loader time to run; the journal lock keeps it waiting, so loading is still
        // under way.
        QTest::qWait(200);
        QVERIFY(dialog.IsLoading());
        QVERIFY(!dialog.List()->isEnabled());
        ::close(lock);
        QVERIFY(Loaded(dialog));
        QCOMPARE(Captions(*dialog.List()->model()), QStringList({"a.mp3"}));
        QVERIFY(dialog.List()->isEnabled());
    }

    // A folder of 10 000 files is read off the window thread: the window serves its events all along.
    void TheWindowAnswersWhileABigFolderIsRead() {
        // Three frames keep each of the 10 000 files small.
        const test::Bytes audio = test::MpegFrames(test::kMpeg1Layer3At128, 3);
        for (int file = 0; file < 10000; ++file) test::WriteBytes(Folder() + QString("/%1.mp3").arg(file, 5, 10, QChar('0')), audio);
        // Started before the dialog is built, so the whole read falls within what it watches.
        const test::Heartbeat heartbeat;
        RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
        dialog.show();
        QVERIFY(Loaded(dialog));
        QVERIFY2(heartbeat.Served(), heartbeat.Report());
        QCOMPARE(dialog.List()->model()->rowCount(), 10000);
    }

    void RenamesRestoresAfterReopeningAndWritesTheFilterFile() {
        Add("a.mp3", "First");
        Add("b.mp3", "Second?", 7);
        {
            RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
            QVERIFY(Loaded(dialog));
            dialog.List()->selectAll();
            QVERIFY(dialog.RenameButton()->isEnabled() && !dialog.RestoreButton()->isEnabled());
            // A pattern naming no known field disables Rename.
            dialog.PatternEdit()->setText("%07 no field");
            QVERIFY(!dialog.RenameButton()->isEnabled());
            // The blanks around the pattern are dropped before it is saved as LastMacro, and
            // "Second?" loses its "?", giving "07 Second.mp3".
            dialog.PatternEdit()->setText(" %04 %01 ");
            dialog.RenameButton()->click();
            QCOMPARE(Files(), QStringList({"01 First.mp3", "07 Second.mp3"}));
            QCOMPARE(settings_.LastMacro, QString("%04 %01"));
            QCOMPARE(settings_.LastEditDir, Folder());
            QVERIFY(!dialog.List()->selectionModel()->hasSelection());
            QCOMPARE(dialog.Renamer().ChangedCount(), 2);
            dialog.List()->selectAll();
            QVERIFY(dialog.RestoreButton()->isEnabled());
            dialog.reject();
        }
        QFile written(Filter());
        QVERIFY(written.open(QIODevice::ReadOnly));
        // One CRLF-ended line for each of the 9 default pairs.
        QCOMPARE(written.readAll().count("\r\n"), 9);

        // Reads the journal that the first dialog left, so both renames are still known as
        // changes.
        RenamerDialog reopened(drives_, settings_, nullptr, Journal(), Filter());

        QVERIFY(Loaded(reopened));
        QCOMPARE(reopened.Renamer().ChangedCount(), 2);
        // Row 1 is "07 Second.mp3" in name order; restoring it brings back b.mp3 and leaves 1
        // change.
        reopened.List()->selectRow(1);
        reopened.RestoreButton()->click();
        QCOMPARE(Files(), QStringList({"01 First.mp3", "b.mp3"}));
        QCOMPARE(reopened.Renamer().ChangedCount(), 1);

        // A typed name keeps the extension; renaming back by hand removes the mark.
        QAbstractItemModel* model = reopened.List()->model();
        const int first = Captions(*model).indexOf("01 First.mp3");
        // ".mp3" is added to the typed "a", which is the file's first name, so its mark goes and
        // no change is left.
        model->setData(model->index(first, 0), "a");
        QCOMPARE(Files(), QStringList({"a.mp3", "b.mp3"}));
        QCOMPARE(reopened.Renamer().ChangedCount(), 0);
        // A typed extension is kept as part of the name and ".mp3" is still added.
        model->setData(model->index(first, 0), "new name.txt");
        QCOMPARE(Files(), QStringList({"b.mp3", "new name.txt.mp3"}));
        QCOMPARE(model->index(first, 0).data().toString(), QString("new name.txt.mp3"));
    }

    void AnExistingTargetIsReportedAndNothingMoves() {
        Add("a.mp3", "Same");
        Add("b.mp3", "Same");
        Add("c.mp3", "Other");
        RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
        QVERIFY(Loaded(dialog));
        // Titles make a and b both "Same.mp3": a is renamed first, then b meets it.
        dialog.PatternEdit()->setText("%01");
        dialog.List()->selectAll();
        // Answer 2 stops the run at b, so c.mp3 is never reached.
        auto seen = test::AnswerNextMessage(2);  // Cancel: c.mp3 is not renamed
        dialog.RenameButton()->click();
        QVERIFY(seen->shown);
        QCOMPARE(seen->text.remove('\n'), "File: " + Folder() + "/b.mp3Can not rename with Same.mp3");
        QCOMPARE(Files(), QStringList({"Same.mp3", "b.mp3", "c.mp3"}));

        seen = test::AnswerNextMessage(1);
        QAbstractItemModel* model = dialog.List()->model();
        // Renaming c to "b" meets b.mp3: the message is shown, no file moves and the row keeps its
        // caption.
        model->setData(model->index(Captions(*model).indexOf("c.mp3"), 0), "b");
        QVERIFY(seen->shown);
        QCOMPARE(Files(), QStringList({"Same.mp3", "b.mp3", "c.mp3"}));
        QCOMPARE(Captions(*model), QStringList({"Same.mp3", "b.mp3", "c.mp3"}));
    }

    void HeaderClicksSortUpThenDown() {
        Add("a.mp3", "beta");
        Add("b.mp3", "Alpha");
        Add("c.mp3", "gamma");
        RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
        QVERIFY(Loaded(dialog));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QHeaderView* header = dialog.List()->horizontalHeader();
        // Five pixels into section 1, the title column.
        const QPoint title(header->sectionViewportPosition(1) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        // Ascending by title with case ignored: Alpha (b), beta (a), gamma (c).
        QCOMPARE(Captions(*dialog.List()->model()), QStringList({"b.mp3", "a.mp3", "c.mp3"}));
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(Captions(*dialog.List()->model()), QStringList({"c.mp3", "a.mp3", "b.mp3"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        // A rename keeps the order of the sort column.
        dialog.PatternEdit()->setText("%01");
        dialog.List()->selectAll();
        dialog.RenameButton()->click();
        // The renamed rows sort on their titles again, still descending.
        QCOMPARE(Captions(*dialog.List()->model()), QStringList({"gamma.mp3", "beta.mp3", "Alpha.mp3"}));
    }

    void RenamedRowsMoveToTheirPlaceInTheFileOrder() {
        Add("a.mp3", "zeta");
        Add("b.mp3", "zeta");
        Add("c.mp3", "alpha");
        RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
        QVERIFY(Loaded(dialog));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QHeaderView* header = dialog.List()->horizontalHeader();
        // Sorts by column 0, the file name, ascending.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        QAbstractItemModel* model = dialog.List()->model();
        QCOMPARE(Captions(*model), QStringList({"a.mp3", "b.mp3", "c.mp3"}));

        // Cancelled at b.mp3, whose new name a.mp3 has taken: what was renamed is in order.
        dialog.PatternEdit()->setText("%01");
        dialog.List()->selectAll();
        auto seen = test::AnswerNextMessage(2);
        dialog.RenameButton()->click();
        QVERIFY(seen->shown);
        // a became zeta.mp3 and moved after c.mp3; b and c kept their names.
        QCOMPARE(Captions(*model), QStringList({"b.mp3", "c.mp3", "zeta.mp3"}));

        // b.mp3 renamed to d.mp3 lands between c.mp3 and zeta.mp3.
        model->setData(model->index(0, 0), "d");
        QCOMPARE(Captions(*model), QStringList({"c.mp3", "d.mp3", "zeta.mp3"}));
    }

    void ThePopUpMenuAppendsAField() {
        RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
        QVERIFY(Loaded(dialog));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.PatternEdit()->setText("x");
        // The field is added at the end even with the cursor at 0: "x" becomes "x%03".
        dialog.PatternEdit()->setCursorPosition(0);
        // Emitting the signal opens the menu without a real right click.
        emit dialog.PatternEdit()->customContextMenuRequested({});
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 6);
        QCOMPARE(menu->actions()[2]->text(), QString("Album"));
        menu->actions()[2]->trigger();
        menu->close();
        QCOMPARE(dialog.PatternEdit()->text(), QString("x%03"));
    }

    void DeleteAsksFirst() {
        Add("a.mp3", "First");
        Add("b.mp3", "Second");
        RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
        QVERIFY(Loaded(dialog));
        dialog.List()->selectRow(0);
        // Answer 2 declines: both files stay.
        auto seen = test::AnswerNextMessage(2);
        dialog.DeleteButton()->click();
        QVERIFY(seen->shown);
        QCOMPARE(seen->text, QString("Do you really want to delete the selected file(s)?"));
        QCOMPARE(Files(), QStringList({"a.mp3", "b.mp3"}));
        seen = test::AnswerNextMessage(1);
        dialog.DeleteButton()->click();
        QVERIFY(seen->shown);
        QCOMPARE(Files(), QStringList({"b.mp3"}));
        QCOMPARE(Captions(*dialog.List()->model()), QStringList({"b.mp3"}));
        // The deleted row took the selection with it, so Delete is disabled again.
        QVERIFY(!dialog.DeleteButton()->isEnabled());
    }

    void RowsAndEntriesGoTogetherWhileAFailedDeleteIsShown() {
        Add("a.mp3", "First");
        Add("b.mp3", "Second");
        RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
        QVERIFY(Loaded(dialog));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.List()->selectAll();
        QVERIFY(QFile::remove(Folder() + "/a.mp3"));  // b goes first, then a is found missing
        // Stays -1 unless the message callback ran.
        int rowsShown = -1;
        const auto failure = ConfirmDeleteThen([&](MessageWindow& message) {
            rowsShown = dialog.List()->model()->rowCount();  // the list repaints behind the message
            dialog.List()->viewport()->repaint();
            // Button 2 dismisses the failure message.
            message.Button(2)->click();
        });
        dialog.DeleteButton()->click();
        QVERIFY(failure->shown);
        QCOMPARE(failure->text.remove('\n'), "The file doesn't exist: " + Folder() + "/a.mp3");
        QCOMPARE(rowsShown, int(dialog.Renamer().Entries().size()));
        // b.mp3 is gone from disk and list; the row for the missing a.mp3 stays listed.
        QCOMPARE(Captions(*dialog.List()->model()), QStringList({"a.mp3"}));
        QCOMPARE(Files(), QStringList());
    }

    void NamesThatAreNotUtf8CanBePickedRenamedAndDeleted() {
        // Latin-1 bytes that are not valid UTF-8, so the folder and names can only be made through
        // raw byte paths.
        const QByteArray folder = QFile::encodeName(Folder()) + "/Caf\xE9";
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        for (const QByteArray& name : {QByteArray("d\xE9j\xE0.mp3"), QByteArray("b.mp3")}) {
            QVERIFY(QFile::copy(test::TestDataPath("mpeg/cbr40_stereo_32k.mp3"), Folder() + "/copy.mp3"));
            // Copied under a plain name first, then given the raw name with rename(2).
            QCOMPARE(::rename(QFile::encodeName(Folder() + "/copy.mp3").constData(), (folder + '/' + name).constData()), 0);
        }
        RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
        QVERIFY(Loaded(dialog));
        QVERIFY(test::SelectAndWait(*dialog.Tree(), folder).isValid());
        QVERIFY(Loaded(dialog));
        QCOMPARE(dialog.Tree()->SelectedPath(), folder);
        QCOMPARE(dialog.Renamer().Entries().size(), std::size_t(2));
        // Entries follow byte order: "b.mp3" (0x62) comes before the name starting 0x64.
        QCOMPARE(dialog.Renamer().Entries()[1].name, QByteArray("d\xE9j\xE0.mp3"));

        dialog.List()->selectRow(1);
        dialog.PatternEdit()->setText("%04");
        // The second row's position gives "02.mp3".
        dialog.RenameButton()->click();
        struct stat status {};
        QCOMPARE(::lstat((folder + "/02.mp3").constData(), &status), 0);
        dialog.List()->selectRow(0);
        // Clicks button 1 on any message after the confirmation; none is expected here.
        const auto failure = ConfirmDeleteThen([](MessageWindow& message) { message.Button(1)->click(); });
        dialog.DeleteButton()->click();
        // Marked only after the click, so a failure message shown during the delete would still be
        // recorded.
        failure->withdrawn = true;
        QVERIFY2(!failure->shown, qPrintable(failure->text));
        QCOMPARE(::lstat((folder + "/b.mp3").constData(), &status), -1);
        QCOMPARE(dialog.Renamer().Entries().size(), std::size_t(1));
        std::filesystem::remove_all(folder.toStdString());  // a name QDir cannot spell
    }

    void TheEditedFilterTableIsUsedAndWrittenOnClose() {
        Add("a.mp3", "Rock & Roll");
        {
            RenamerDialog dialog(drives_, settings_, nullptr, Journal(), Filter());
            QVERIFY(Loaded(dialog));
            test::WhenShown<FilterDialog>([](FilterDialog& filter) {
                filter.AddButton()->click();
                filter.SearchEdit()->setText("&");
                // setText does not emit textEdited, and this signal is what makes the dialog
                // change the row.
                emit filter.SearchEdit()->textEdited("&");
                filter.ReplacementEdit()->setText("and");
                emit filter.ReplacementEdit()->textEdited("and");
                filter.accept();
            });
            dialog.FilterButton()->click();
            // The 9 default pairs plus the added one.
            QCOMPARE(dialog.Table().size(), std::size_t(10));
            dialog.PatternEdit()->setText("%01");
            dialog.List()->selectAll();
            dialog.RenameButton()->click();
            QCOMPARE(Files(), QStringList({"Rock and Roll.mp3"}));
            dialog.reject();
        }
        ReplacementTable table;
        // Reads back the file written when the dialog closed.
        QCOMPARE(LoadFilterFile(Filter(), table), FilterFileState::kRead);
        QCOMPARE(table.back(), (ReplacementPair{"&", "and"}));
    }

    void AnUnreadableFilterFileIsNotReplaced() {
        const QString filter = dir_.filePath("folder.flt");
        // A folder at the filter file's path, which can be neither read as a file nor replaced by
        // one.
        QVERIFY(QDir().mkpath(filter));
        {
            RenamerDialog dialog(drives_, settings_, nullptr, Journal(), filter);
            QVERIFY(Loaded(dialog));
            // Unreadable: the dialog falls back on the default table.
            QCOMPARE(dialog.Table(), DefaultReplacementTable());
        }
        QVERIFY(QFileInfo(filter).isDir());
    }
};

QTEST_MAIN(RenamerDialogTest)
#include "RenamerDialogTest.moc"
