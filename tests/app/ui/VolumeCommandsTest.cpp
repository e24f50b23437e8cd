/*
 * Drives the volume commands of the main window against small collections written to a temporary
 * file: volume list delete and merge, popup delete, sort, rename, cheat-mode caption edits, and
 * copy and select-all. Each test calls Open with a writer, which saves the collection to path_ and
 * starts a fresh MainWindow on it, and cleanup destroys that window. Dialogs and message boxes are
 * answered by handlers registered with WhenShown and AnswerNextMessage before the action that
 * opens them is triggered. Most tests end with VerifySavedInStep, which checks the header in
 * memory against a recomputed sum and the saved file against the tree.
 */
#include "app/Browser.h"
#include "app/CollectionCommands.h"
#include "app/FileListModel.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/RenameLabelDialog.h"
#include "app/ViewTreeModel.h"
#include "app/VolumeListDialog.h"
#include "core/Collection.h"
#include "core/CollectionHeader.h"
#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "support/CollectionBuilder.h"
#include "support/ModalAnswers.h"
#include "support/SampleCollection.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace velmora;
using test::WhenShown;
using test::AnswerNextMessage;

namespace {

// Volumes A, B and C of 3, 5 and 4 files of 100 KiB and 10 s, each in one folder; C is marked.
// The header is in step.
bool WriteThreeVolumes(const QString& path) {
    Collection collection;
    CollectionTree& tree = collection.Tree();
    // Appends one volume holding one folder with files file records, each file 100 and 10 in its
    // first two numbers. The volume and folder sums are therefore 100 and 10 times the count: B
    // with 5 files has 500 and 50. The volume's third number is 1, for its one folder.
    const auto volume = [&](const std::string& name, int files) {
        test::AppendVolume(tree, name, {100 * files, 10 * files, 1, files, 40000, 7});
        test::AppendFolder(tree, 2, name + " folder", {100 * files, 10 * files, 0, files});
        for (int i = 0; i < files; ++i) {
            test::AppendFile(tree, 3, name + std::to_string(i) + ".mp3", {{100, 10, 4410, 1, 1, 3}, {}});
        }
    };
    // A\\Music is the C++ spelling of A\Music, a volume name with a path part after its label.
    volume("A\\Music", 3);
    volume("B", 5);
    volume("C", 4);
    // Child(0, 2) is the third volume, C. Its mark must carry over to a merge that includes it.
    tree.SetMarked(tree.Child(0, 2), true);
    return collection.Save(path, false).ok;
}

// Zero-initialised before the parse fills it, and returned by value so it can be compared
// directly.
RecordNumberFields Numbers(std::string_view record) {
    RecordNumberFields numbers{};
    RecordNumbers(record, numbers);
    return numbers;
}

// A missing or unreadable file gives an empty array, which differs from any saved collection.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Every test opens its own window on path_, and cleanup destroys it. Only the temporary folder and
// settings.ini carry over between tests.
class VolumeCommandsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir folder_;
    QString path_;
    std::unique_ptr<MainWindow> window_;

    MainActions& Actions() { return window_->Actions(); }
    Browser& B() { return window_->CollectionBrowser(); }
    CollectionTree& Tree() { return window_->CurrentCollection().Tree(); }
    // Volumes are the children of position 0. Their names are read in row order, so the vector
    // shows both which volumes remain and their order.
    std::vector<std::string> VolumeNames() {
        std::vector<std::string> names;
        for (int row = 0; row < Tree().ChildCount(0); ++row) names.emplace_back(RecordName(Tree().Text(Tree().Child(0, row))));
        return names;
    }
    // The writer fills path_ before the window starts, and StartUp opens that file. This window is
    // built without a drive table argument.
    void Open(bool (*write)(const QString&)) {
        QVERIFY(write(path_));
        window_ = std::make_unique<MainWindow>(
            std::make_unique<QSettings>(folder_.filePath("settings.ini"), QSettings::IniFormat));
        window_->StartUp(path_);  // shows the window
        window_->activateWindow();  // the offscreen platform does not give it back after the wait window
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    // The offscreen platform does not give the activation back when a dialog closes, as a
    // window manager does.
    void Reactivate() {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    // Focus goes to the view tree first, because copy and select-all act on the focused view. row
    // is a top-level row of the tree model, which is a volume.
    void SelectVolume(int row) {
        Reactivate();
        window_->ViewTree()->setFocus();
        window_->ViewTree()->setCurrentIndex(B().TreeModel().index(row, 0));
    }
    // The header in memory is what a save recomputes, and the file holds the tree line by line.
    void VerifySavedInStep() {
        QCOMPARE(std::string(Tree().Text(0)), SummedHeader(Tree(), window_->CurrentCollection().Today()));
        QVERIFY(window_->Commands().Save());
        QByteArray expected;
        // Each record is written as Level(p) tabs, then its text, then CR LF. A file record at
        // level 3 therefore starts with three tabs.
        for (Position p = 0; p < Tree().Count(); ++p) {
            expected += QByteArray(Tree().Level(p), '\t') + QByteArray(Tree().Text(p).data(), qsizetype(Tree().Text(p).size())) + "\r\n";
        }
        QCOMPARE(FileBytes(path_), expected);
    }
    // Opens the volume list, selects its rows (none: Ctrl+A) and acts on the dialog.
    void WithVolumeList(const std::function<void(VolumeListDialog&)>& act) {
        // The handler is registered before Delete1 opens the dialog. If act leaves the dialog
        // open, it is rejected so that trigger() can return.
        WhenShown<VolumeListDialog>([act](VolumeListDialog& dialog) {
            act(dialog);
            if (dialog.isVisible()) dialog.reject();
        });
        Actions().Delete1->trigger();
    }
    static void SelectRows(VolumeListDialog& dialog, std::initializer_list<int> rows) {
        // Clearing first makes the selection exactly the listed rows, each one selected whole.
        dialog.List()->clearSelection();
        for (int row : rows) {
            dialog.List()->selectionModel()->select(dialog.List()->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

private slots:
    void initTestCase() { SetMinimumStepTime(std::chrono::milliseconds(0)); }
    void init() { path_ = folder_.filePath("volumes.col"); }
    // Destroying the window after each test, passed or failed, gives the next Open a fresh start.
    void cleanup() { window_.reset(); }

    void VolumeListShowsItsColumnsAndSortsByThem() {
        Open(test::WriteSampleCollection);  // MUSIC\Rock 8448 KiB, 540 s; Tapes 100 KiB, 60 s
        std::vector<Position> shown;
        // The dialog is built directly on the sample tree. The drive map gives position 1, the
        // MUSIC volume, the drive /media/music. The callback records each volume position it is
        // asked to show.
        VolumeListDialog dialog(Tree(), {false, true, false, {{1, "/media/music"}}},
                                [&shown](Position volume) { shown.push_back(volume); }, window_.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QAbstractItemModel* model = dialog.List()->model();
        const auto row = [model](int r) {
            QStringList texts;
            for (int column = 0; column < model->columnCount(); ++column) texts << model->index(r, column).data().toString();
            return texts;
        };
        QStringList headers;
        for (int column = 0; column < model->columnCount(); ++column) headers << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"Volume", "Date", "Size", "Duration", "Bit rate", "Drive"}));
        // 8448 KiB / 1024 is 8.25 Mb, and 540 s is 00:09:00. The bit rates agree with KiB × 8192
        // bits over the seconds, in thousands, padded to three digits: 8448 × 8192 / 540 ≈ 128159
        // gives 128, and for Tapes 100 × 8192 / 60 ≈ 13653 gives 013.
        QCOMPARE(row(0),
                 QStringList({"MUSIC", FormatVolumeDate(36526), "8.25 Mb", "00:09:00", "128 Kbps ABR", "/media/music"}));
        QCOMPARE(row(1), QStringList({"Tapes", FormatVolumeDate(36600), "0.10 Mb", "00:01:00", "013 Kbps ABR", ""}));
        QVERIFY(!model->index(0, 0).data(Qt::DecorationRole).isValid());  // no volume is marked
        // Bit rate is right-aligned and Drive is left-aligned. The flags are masked because other
        // alignment bits may also be set.
        QCOMPARE(model->index(0, 4).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
        QCOMPARE(model->index(0, 5).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, int(Qt::AlignLeft));
        QVERIFY(dialog.List()->showGrid());
        QCOMPARE(dialog.List()->currentIndex().row(), 0);
        QVERIFY(!dialog.List()->horizontalHeader()->isSortIndicatorShown());

        QHeaderView* header = dialog.List()->horizontalHeader();
        // Emitting sectionClicked acts as a click on the Size header. The first click sorts
        // ascending, putting Tapes (0.10 Mb) first, and the second flips the order to descending.
        header->sectionClicked(2);  // Size
        QCOMPARE(row(0)[0], QString("Tapes"));
        QCOMPARE(header->sortIndicatorSection(), 2);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        header->sectionClicked(2);
        QCOMPARE(row(0)[0], QString("MUSIC"));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        dialog.List()->setCurrentIndex(model->index(1, 0));
        // After the descending sort, row 1 is Tapes. Return passes its position, 8, to the
        // callback and leaves the dialog open.
        QTest::keyClick(dialog.List(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(shown, std::vector<Position>{8});
    }

    void DeletingAllVolumesLeavesAnEmptyHeader() {
        Open(WriteThreeVolumes);
        auto seen = AnswerNextMessage(1);
        WithVolumeList([](VolumeListDialog& dialog) {
            QTest::keyClick(dialog.List(), Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(dialog.List()->selectionModel()->selectedRows().size(), 3);
            QVERIFY(dialog.RemoveButton()->isEnabled() && dialog.MergeButton()->isEnabled());
            QTest::keyClick(dialog.List(), Qt::Key_Delete);
        });
        QCOMPARE(seen->caption, QString("Confirmation"));
        QCOMPARE(seen->text, QString("Do you really want to delete the selected volume(s)?"));
        // Only the header is left, with all its sums zero and today's date. With no volume left,
        // Delete and Sort are disabled while Save stays enabled.
        QCOMPARE(Tree().Count(), 1);
        QCOMPARE(Numbers(Tree().Text(0)), (RecordNumberFields{0, 0, 0, 0, window_->CurrentCollection().Today(), 0}));
        QCOMPARE(B().TreeModel().rowCount(), 0);
        QVERIFY(window_->CurrentCollection().CollectionChanged());
        QVERIFY(!Actions().Delete1->isEnabled() && !Actions().Sort1->isEnabled());
        QVERIFY(Actions().Save1->isEnabled());
        VerifySavedInStep();
    }

    void DecliningTheVolumeListChangesNothing() {
        Open(WriteThreeVolumes);
        const QByteArray before = FileBytes(path_);
        std::vector<std::shared_ptr<test::SeenMessage>> seen;
        WithVolumeList([&seen](VolumeListDialog& dialog) {
            QVERIFY(!dialog.RemoveButton()->isEnabled());
            // Three messages come in turn: Delete with nothing selected only warns, Remove is
            // answered No, and Merge is answered Escape, button 0. The dialog stays open with its
            // two rows still selected.
            seen.push_back(AnswerNextMessage(1));  // Delete without a selection: only a warning
            QTest::keyClick(dialog.List(), Qt::Key_Delete);
            SelectRows(dialog, {0, 2});
            seen.push_back(AnswerNextMessage(2));  // No
            dialog.RemoveButton()->click();
            seen.push_back(AnswerNextMessage(0));  // Escape
            dialog.MergeButton()->click();
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.List()->selectionModel()->selectedRows().size(), 2);
        });
        QCOMPARE(seen.size(), size_t(3));
        QCOMPARE(seen[0]->caption, QString("Warning"));
        QCOMPARE(seen[0]->text, QString("There are no items selected!"));
        QCOMPARE(seen[2]->text, QString("Do you really want to merge the selected volume(s)?"));
        QCOMPARE(VolumeNames(), (std::vector<std::string>{"A\\Music", "B", "C"}));
        QVERIFY(!window_->CurrentCollection().CollectionChanged());
        // Save writes bytes equal to the file WriteThreeVolumes wrote, so the declined commands
        // left nothing behind.
        QVERIFY(window_->Commands().Save());
        QCOMPARE(FileBytes(path_), before);
    }

    void MergingThreeAndFourFilesGivesOneLastVolumeOfSeven() {
        Open(WriteThreeVolumes);
        AnswerNextMessage(1);
        QString renameShown;
        QString filesShown;
        // The rename dialog opens after the merge, proposing the name Volume. The status bar
        // already counts the merged files, 3 + 4 = 7.
        WhenShown<RenameLabelDialog>([&](RenameLabelDialog& dialog) {
            renameShown = dialog.findChild<QLabel*>("volumeName")->text() + '|' + dialog.LabelEdit()->text();
            filesShown = window_->StatusText(4);  // the status bar already shows the new volume
            dialog.reject();  // the name stays "Volume"
        });
        WithVolumeList([](VolumeListDialog& dialog) {
            SelectRows(dialog, {0, 2});
            dialog.MergeButton()->click();
        });
        QCOMPARE(renameShown, QString("Volume: Volume|Volume"));
        QCOMPARE(filesShown, QString("7 File(s)"));
        // A and C are replaced by one volume placed after B.
        QCOMPARE(VolumeNames(), (std::vector<std::string>{"B", "Volume"}));
        const Position merged = Tree().Child(0, 1);
        const int today = window_->CurrentCollection().Today();
        // A (300, 30, 3 files) plus C (400, 40, 4 files) gives 700, 70 and 7 files in two folders.
        // The date is today's, and the last number is 0 although both volumes had 7.
        QCOMPARE(Numbers(Tree().Text(merged)), (RecordNumberFields{700, 70, 2, 7, today, 0}));
        QVERIFY(Tree().IsMarked(merged));  // C was marked
        QCOMPARE(Tree().ChildCount(merged), 2);
        QCOMPARE(Numbers(Tree().Text(0))[2], 2);
        // The merged volume becomes the current row of the view tree.
        QCOMPARE(B().TreeModel().PositionOf(window_->ViewTree()->currentIndex()), merged);
        VerifySavedInStep();
    }

    void MergeThenRenameNamesTheNewVolume() {
        Open(WriteThreeVolumes);
        AnswerNextMessage(1);
        WhenShown<RenameLabelDialog>([](RenameLabelDialog& dialog) {
            dialog.LabelEdit()->setText("Best of");
            QTest::keyClick(dialog.LabelEdit(), Qt::Key_Return);
        });
        WithVolumeList([](VolumeListDialog& dialog) {
            QTest::keyClick(dialog.List(), Qt::Key_A, Qt::ControlModifier);
            dialog.MergeButton()->click();
        });
        QCOMPARE(VolumeNames(), (std::vector<std::string>{"Best of"}));
        // 3 + 5 + 4 = 12 files in the one volume left, at position 1.
        QCOMPARE(Numbers(Tree().Text(1))[3], 12);
        QCOMPARE(B().TreeModel().data(B().TreeModel().index(0, 0), Qt::DisplayRole).toString(), QString("Best of"));
        VerifySavedInStep();
    }

    void PopupDeleteAsksForTheCurrentVolume() {
        Open(WriteThreeVolumes);
        SelectVolume(1);
        // Delete2 acts on the current volume, B. Button 2 declines, so nothing changes.
        auto no = AnswerNextMessage(2);
        Actions().Delete2->trigger();
        QCOMPARE(no->text, QString("Do you really want to delete this volume?"));
        QCOMPARE(VolumeNames(), (std::vector<std::string>{"A\\Music", "B", "C"}));
        QVERIFY(!window_->CurrentCollection().CollectionChanged());

        SelectVolume(1);
        AnswerNextMessage(1);
        Actions().Delete2->trigger();
        QCOMPARE(VolumeNames(), (std::vector<std::string>{"A\\Music", "C"}));
        // Without B, the header sums A and C: 300 + 400 = 700, 30 + 40 = 70, and 3 + 4 = 7 files.
        QCOMPARE(Numbers(Tree().Text(0)), (RecordNumberFields{700, 70, 2, 7, window_->CurrentCollection().Today(), 0}));
        VerifySavedInStep();
    }

    void SortPutsFoldersFirstAndNamesInOrder() {
        // Volume b lists the file a.mp3 before the folder z, and b comes before A, so the sort has
        // both orders to change.
        Open([](const QString& path) {
            Collection collection;
            CollectionTree& tree = collection.Tree();
            test::AppendVolume(tree, "b", {0, 0, 1, 1});
            test::AppendFile(tree, 2, "a.mp3");
            test::AppendFolder(tree, 2, "z");
            test::AppendFile(tree, 3, "y.mp3");
            test::AppendVolume(tree, "A", {0, 0, 0, 1});
            test::AppendFile(tree, 2, "c.mp3");
            return collection.Save(path, false).ok;
        });
        // Answering No to the sort question leaves the order and the changed flag as they were.
        AnswerNextMessage(2);
        Actions().Sort1->trigger();
        QCOMPARE(VolumeNames(), (std::vector<std::string>{"b", "A"}));
        QVERIFY(!window_->CurrentCollection().CollectionChanged());

        auto question = AnswerNextMessage(1);
        QString doneText;
        QString foldersShown;
        WhenShown<MessageWindow>([&](MessageWindow& done) {  // the question closes before this looks
            doneText = done.windowTitle() + ": " + done.findChild<QLabel*>("messageText")->text();
            foldersShown = window_->StatusText(3);  // A, first after the sort, has no folder
            done.Button(1)->click();
        });
        Actions().Sort1->trigger();
        QCOMPARE(question->text, QString("Do you really want to sort the collection?"));
        QCOMPARE(doneText, QString("Information: The sorting finished successfully."));
        QCOMPARE(foldersShown, QString("0 Folder(s)"));
        QCOMPARE(VolumeNames(), (std::vector<std::string>{"A", "b"}));
        const Position b = Tree().Child(0, 1);
        // Inside b, the folder z now precedes the file a.mp3.
        QCOMPARE(RecordName(Tree().Text(Tree().Child(b, 0))), std::string_view("z"));
        QCOMPARE(RecordName(Tree().Text(Tree().Child(b, 1))), std::string_view("a.mp3"));
        QVERIFY(window_->CurrentCollection().CollectionChanged());
        VerifySavedInStep();
    }

    void RenameReplacesTheLabelPartAndBackslashes() {
        Open([](const QString& path) {
            Collection collection;
            test::AppendVolume(collection.Tree(), "D-ROCK\\Music", {0, 0, 1, 1});
            test::AppendFile(collection.Tree(), 2, "a.mp3");
            return collection.Save(path, false).ok;
        });
        SelectVolume(0);
        // A rejected rename leaves the collection unchanged.
        WhenShown<RenameLabelDialog>([](RenameLabelDialog& dialog) { dialog.reject(); });
        Actions().Rename1->trigger();
        QVERIFY(!window_->CurrentCollection().CollectionChanged());

        SelectVolume(0);
        QString shown;
        WhenShown<RenameLabelDialog>([&shown](RenameLabelDialog& dialog) {
            shown = dialog.LabelEdit()->text();
            // The edit box shows only the label, D-ROCK. The typed text is trimmed and its
            // backslash becomes a blank, so the name becomes My CD\Music, keeping the path part.
            dialog.LabelEdit()->setText(" My\\CD ");
            dialog.accept();
        });
        Actions().Rename1->trigger();
        QCOMPARE(shown, QString("D-ROCK"));
        QCOMPARE(VolumeNames(), (std::vector<std::string>{"My CD\\Music"}));
        const QModelIndex volume = B().TreeModel().index(0, 0);
        QCOMPARE(volume.data().toString(), QString("My CD"));
        // The tree shows only the label until FullPath1 is checked, and then the whole name.
        Actions().FullPath1->setChecked(true);
        QCOMPARE(volume.data().toString(), QString("My CD\\Music"));
        QVERIFY(window_->CurrentCollection().CollectionChanged());
        QVERIFY(Actions().Save1->isEnabled());
        VerifySavedInStep();
    }

    void CheatModeEditsCaptionsKeepingHiddenExtensions() {
        Open(test::WriteSampleCollection);
        QTableView* list = window_->FileList();
        SelectVolume(0);  // MUSIC: Pop, readme.b
        list->setFocus();
        // Row 1 of the file list is readme.b.mp3, which is record 7 of the tree.
        const QModelIndex readme = B().ListModel().index(1, 0);
        list->setCurrentIndex(readme);
        QTest::keyClick(list, Qt::Key_F2);
        QVERIFY(!list->findChild<QLineEdit*>());  // not before Cheat

        auto warning = AnswerNextMessage(1);
        // Ctrl+Shift+F1 turns cheat mode on and announces it with a warning.
        QTest::keyClick(window_.get(), Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(warning->caption, QString("Warning"));
        QCOMPARE(warning->text, QString("Cheat mode enabled. You can do more now!"));
        Reactivate();

        // Each edit opens the editor with F2 and expects it to start from the shown caption. It
        // then commits with Return and waits until the editor has closed.
        const auto edit = [&](const QString& text) {
            list->setFocus();
            list->setCurrentIndex(readme);
            QTest::keyClick(list, Qt::Key_F2);
            auto* editor = list->findChild<QLineEdit*>();
            QVERIFY(editor);
            QCOMPARE(editor->text(), B().ListModel().Caption(readme.row()));
            editor->setText(text);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!list->findChild<QLineEdit*>());  // the editor closed
        };
        edit("   ");  // empty: nothing changes
        QCOMPARE(RecordName(Tree().Text(7)), std::string_view("readme.b.mp3"));
        QVERIFY(!window_->CurrentCollection().CollectionChanged());
        // The text is trimmed to x and the hidden extension .mp3 is added back, giving x.mp3. Only
        // the last extension was hidden, since the caption of readme.b.mp3 is readme.b.
        edit(" x ");
        QCOMPARE(RecordName(Tree().Text(7)), std::string_view("x.mp3"));
        QCOMPARE(B().ListModel().Caption(readme.row()), QString("x"));
        QVERIFY(window_->CurrentCollection().CollectionChanged());
        Actions().FileExtensions1->setChecked(true);
        edit("y.ogg");  // extensions shown: the caption is the whole name
        QCOMPARE(RecordName(Tree().Text(7)), std::string_view("y.ogg"));
        VerifySavedInStep();
    }

    void SelectionAndCopyFollowTheFocus() {
        Open(test::WriteSampleCollection);
        QTableView* list = window_->FileList();
        SelectVolume(0);
        QApplication::clipboard()->setText("before");
        // With the tree focused, Ctrl+C copies the volume name and Ctrl+A leaves the file list
        // unselected.
        QTest::keyClick(window_->ViewTree(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("MUSIC"));
        QTest::keyClick(window_->ViewTree(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 0);  // the list has no focus

        list->setFocus();
        list->setCurrentIndex(B().ListModel().index(1, 0));
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        // With the list focused, Ctrl+C copies the caption of the current row and Ctrl+A selects
        // both of its rows.
        QCOMPARE(QApplication::clipboard()->text(), QString("readme.b"));
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 2);
    }
};

QTEST_MAIN(VolumeCommandsTest)
#include "VolumeCommandsTest.moc"
