// The tag editor offscreen, over copies of a real MPEG file in a temporary folder on a made-up
// drive: enabling, the field switches kept in the settings, Save and Remove over the selection.
#include "audio/Id3v1.h"
#include "support/FakeVolumeTable.h"
#include "support/ModalAnswers.h"
#include "support/MpegStream.h"
#include "support/TestData.h"
#include "support/WindowTests.h"
#include "tools/ui/TagEditorDialog.h"
#include "widgets/DriveFolderPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace velmora;

// Each slot gets an empty album folder from init, builds a TagEditorDialog over the fake drive
// table and a local Settings, and waits out the dialog's background reads with Listed or TagShown
// before it looks at any widget.
class TagEditorDialogTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    // Rebuilt in init for every slot. The temporary folder is presented as a drive labelled
    // "music", and its cdrom subfolder, which is never created, as a drive with no volume
    // information.
    test::FakeVolumeTable drives_;

    // Init empties and recreates this folder, so no slot sees files left by the one before.
    QString Folder() const { return dir_.filePath("album"); }
    // A copy of a real file without a tag; with a title, a tag holding it and track 5.
    QString Add(const QString& name, const char* title = nullptr) const {
        // The name may hold a subfolder, as in "Disc 2/inner.mp3"; that subfolder must already
        // exist, so the caller makes it first.
        const QString path = Folder() + '/' + name;
        test::WriteBytes(path, test::ReadBytes(test::TestDataPath("mpeg/cbr40_stereo_32k.mp3")));
        // Without a title the copy is byte for byte the test file with no tag. The Save test
        // relies on this when it expects the file to grow by exactly one 128-byte ID3v1 tag.
        if (title) {
            TID3v1Tag tag;
            tag.SetField(TID3v1Tag::kTitle, title);
            // Every titled copy carries track 5. Later checks read "5" back, or confirm that a
            // Save limited to other fields left the track alone.
            tag.SetTrack(5);
            tag.SaveToFile(path);
        }
        return path;
    }
    static TID3v1Tag TagOf(const FileLocation& path) {
        TID3v1Tag tag;
        // A failed load only logs a warning, so the caller's checks see whatever the
        // default-constructed tag holds.
        if (!tag.LoadFromFile(path)) qWarning() << "cannot read" << path.ToString();
        return tag;
    }
    // Serves events until the picker's drives and folder are read and shown.
    static bool Listed(const TagEditorDialog& dialog) {
        // qWaitFor keeps serving events until the picker is idle or its timeout passes. It returns
        // false on timeout, which makes the caller's QVERIFY fail instead of hanging.
        return QTest::qWaitFor([&] { return !dialog.Picker()->IsBusy(); });
    }
    // The same for the current file's tag.
    static bool TagShown(const TagEditorDialog& dialog) {
        return QTest::qWaitFor([&] { return !dialog.IsReading(); });
    }
    // The dialog listing the album folder, every file selected.
    static bool SelectAll(TagEditorDialog& dialog, const QString& folder) {
        // The folder is passed as encoded bytes, not a QString, which is how the encoding test
        // reaches a folder whose name is not valid text.
        dialog.Picker()->SetFolder(QFile::encodeName(folder));
        if (!Listed(dialog)) return false;
        // The selection is made only after the listing ends; selecting earlier would cover only
        // the items shown so far.
        dialog.Picker()->Files()->selectAll();
        return true;
    }

private slots:
    void init() {
        QDir(Folder()).removeRecursively();
        QVERIFY(QDir().mkpath(Folder()));
        // The fresh table is assigned before adding to it; adding to the old one would pile up the
        // same entries across slots.
        drives_ = test::FakeVolumeTable();
        // The label is stored in lower case, so the drive test's expectation of "MUSIC (...)"
        // shows the picker upper-cases labels.
        drives_.Add({dir_.path(), "/dev/sdb1", "ext4"}, VolumeInformation{"music", 1})
            .Add({dir_.filePath("cdrom"), "/dev/sr0", "iso9660"}, std::nullopt);
    }
    // A listing abandoned with its window still reads the drives: it ends before they change.
    void cleanup() { QVERIFY(WaitForBackgroundWork(std::chrono::seconds(10))); }

    // The six switches take part in this order: title at index 0, artist at 1, track at 3, year at
    // 4. Turning title off and artist and year on gives the stored array {false, true, false,
    // false, true, false}. Save is enabled only while at least one switch is on.
    void EnablingFollowsTheSwitchesWhichTheSettingsKeep() {
        Settings settings;
        settings.TagField = {true, false, false, false, false, false};
        TagEditorDialog dialog(drives_, settings);
        QVERIFY(dialog.SaveButton()->isEnabled());
        QVERIFY(dialog.Edit(kTagTitle)->isEnabled() && !dialog.Edit(kTagArtist)->isEnabled());
        // Track is limited to 2 characters and comment to 28, the comment size of an ID3v1 tag
        // that also holds a track number.
        QCOMPARE(dialog.Edit(kTagTrack)->maxLength(), 2);
        QCOMPARE(dialog.Edit(kTagComment)->maxLength(), 28);
        dialog.Switch(kTagTitle)->setChecked(false);
        QVERIFY(!dialog.SaveButton()->isEnabled() && !dialog.Edit(kTagTitle)->isEnabled());
        dialog.Switch(kTagArtist)->setChecked(true);
        dialog.Switch(kTagYear)->setChecked(true);
        QVERIFY(dialog.SaveButton()->isEnabled() && dialog.Edit(kTagArtist)->isEnabled());
        // Cancelling still writes the switches back into settings, as the next check shows.
        dialog.reject();
        QCOMPARE(settings.TagField, (std::array<bool, 6>{false, true, false, false, true, false}));
    }

    void ADriveWithoutAMediumShowsEmptyLists() {
        Add("a.mp3");
        Settings settings;
        TagEditorDialog dialog(drives_, settings);
        dialog.Picker()->SetFolder(QFile::encodeName(Folder()));
        QVERIFY(Listed(dialog));
        QCOMPARE(dialog.Picker()->Files()->count(), 1);
        QComboBox* drives = dialog.Picker()->Drives();
        QVERIFY(drives->findText("MUSIC (" + dir_.path() + ")") >= 0);  // labels in upper case
        // Matched on its ending, because the text before the parenthesised path is not fixed by
        // this test.
        const int cdrom = drives->findText(" (" + dir_.filePath("cdrom") + ")", Qt::MatchEndsWith);
        QVERIFY(cdrom >= 0);
        drives->setCurrentIndex(cdrom);
        // setCurrentIndex alone does not emit activated; the signal is emitted here so the picker
        // reacts as it would to a user's choice.
        emit drives->activated(cdrom);
        QVERIFY(Listed(dialog));
        QCOMPARE(drives->currentIndex(), cdrom);  // the drive chosen stays chosen
        QCOMPARE(dialog.Picker()->Files()->count(), 0);
        QCOMPARE(dialog.Picker()->Folders()->count(), 0);
    }

    void TheCurrentFilesTagIsShown() {
        Add("a.mp3", "Old");
        Add("b.mp3");
        // The text file is not listed: the count below is 2, for the two MPEG files only.
        Add("notes.txt");
        Settings settings;
        TagEditorDialog dialog(drives_, settings);
        dialog.Picker()->SetFolder(QFile::encodeName(Folder()));
        QVERIFY(Listed(dialog));
        QListWidget* files = dialog.Picker()->Files();
        QCOMPARE(files->count(), 2);
        // Making a row current starts an asynchronous read of that file's tag, which TagShown then
        // waits out.
        files->setCurrentRow(0);
        QVERIFY(TagShown(dialog));
        QCOMPARE(dialog.Edit(kTagTitle)->text(), QString("Old"));
        QCOMPARE(dialog.Edit(kTagTrack)->text(), QString("5"));
        files->setCurrentRow(1);
        QVERIFY(TagShown(dialog));
        // b has no tag, so every field is cleared rather than keeping a's values.
        QVERIFY(dialog.Edit(kTagTitle)->text().isEmpty() && dialog.Edit(kTagTrack)->text().isEmpty());
    }

    // Only the checked field changes; each file keeps its own others; a file without a tag grows
    // by one tag; files done are deselected, a missing one stays selected after its message.
    void SaveWritesTheCheckedFieldsIntoEverySelectedFile() {
        const QString a = Add("a.mp3", "First"), b = Add("b.mp3"), c = Add("c.mp3", "Third");
        const test::Bytes audioOfB = test::ReadBytes(b);
        Settings settings;
        // Only the artist switch is on, so only the artist field may be written.
        settings.TagField = {false, true, false, false, false, false};
        TagEditorDialog dialog(drives_, settings);
        QVERIFY(SelectAll(dialog, Folder()));
        // c is deleted after the listing, so it stays listed and selected but is missing on disk
        // when Save runs.
        QVERIFY(QFile::remove(c));
        dialog.Edit(kTagArtist)->setText("Band");
        // The next message box is answered with its first button, and what was shown is recorded
        // in seen.
        auto seen = test::AnswerNextMessage(1);
        dialog.SaveButton()->click();
        QVERIFY(seen->shown);
        QCOMPARE(seen->caption, QString("Error"));
        QCOMPARE(seen->text.remove('\n'), "The file doesn't exist: " + c);  // long paths are wrapped
        // Two files are counted: a and b. Files are processed in list order, with c last.
        QCOMPARE(dialog.Status(), QString("Tag written to 2 files"));
        QListWidget* files = dialog.Picker()->Files();
        QVERIFY(!files->item(0)->isSelected() && !files->item(1)->isSelected() && files->item(2)->isSelected());
        QCOMPARE(TagOf(a).Artist(), std::string("Band"));
        QCOMPARE(TagOf(a).Title(), std::string("First"));
        QCOMPARE(TagOf(a).Track(), 5);
        const test::Bytes tagged = test::ReadBytes(b);
        // The expected size is the untagged audio plus one 128-byte tag appended at the end; the
        // check after it confirms the audio bytes before the tag are unchanged.
        QCOMPARE(tagged.size(), audioOfB.size() + 128);
        QVERIFY(std::equal(audioOfB.begin(), audioOfB.end(), tagged.begin()));
        QCOMPARE(TagOf(b).Artist(), std::string("Band"));
        QCOMPARE(TagOf(b).Title(), std::string());
    }

    void EnterSavesReadOnlyFilesAreWrittenAndCancelEndsTheRun() {
        const QString a = Add("a.mp3"), b = Add("b.mp3");
        Settings settings;
        // Only the track switch (index 3) is on.
        settings.TagField = {false, false, false, true, false, false};
        TagEditorDialog dialog(drives_, settings);
        QVERIFY(SelectAll(dialog, Folder()));
        // a becomes read-only for its owner, yet it is expected to be written; the last check
        // shows it ends up with owner write permission.
        QFile::setPermissions(a, QFile::ReadOwner);
        QVERIFY(QFile::remove(b));
        dialog.Edit(kTagTrack)->setText("7");
        // The message about the missing b is answered with its second button, Cancel, which stops
        // the run before any later file.
        auto seen = test::AnswerNextMessage(2);
        // Return in an edit field triggers a Save just as the button does.
        QTest::keyClick(dialog.Edit(kTagTrack), Qt::Key_Return);
        QVERIFY(seen->shown);
        QCOMPARE(TagOf(a).Track(), 7);
        QCOMPARE(dialog.Status(), QString("Tag written to 1 file"));  // Cancel ended the run at b
        QVERIFY(QFile::permissions(a) & QFile::WriteOwner);
    }

    // The editor starts where the user last worked; a single click on a subfolder shows its files,
    // and Save writes into those.
    void TheHighlightedFolderIsTheOneInUse() {
        const QString top = Add("top.mp3");
        QVERIFY(QDir().mkpath(Folder() + "/Disc 2"));
        const QString inner = Add("Disc 2/inner.mp3");
        const test::Bytes topBytes = test::ReadBytes(top);
        Settings settings;
        // LastEditDir tells the dialog which folder to open at start, so no SetFolder call is made
        // here.
        settings.LastEditDir = Folder();
        settings.TagField = {true, false, false, false, false, false};
        TagEditorDialog dialog(drives_, settings);
        // The dialog is shown so that a real mouse click can reach the folder list's viewport.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveFolderPicker& picker = *dialog.Picker();
        QVERIFY(Listed(dialog));
        QCOMPARE(picker.Folder(), QFile::encodeName(Folder()));
        QListWidget* folders = picker.Folders();
        const QList<QListWidgetItem*> disc = folders->findItems("Disc 2", Qt::MatchExactly);
        QCOMPARE(disc.size(), 1);
        // A single left click at the centre of the item is enough to enter the folder; no double
        // click or activation is needed.
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(disc[0]).center());
        QVERIFY(Listed(dialog));
        QCOMPARE(picker.PathEdit()->text(), Folder() + "/Disc 2");
        QListWidget* files = picker.Files();
        QCOMPARE(files->count(), 1);
        QCOMPARE(files->item(0)->text(), QString("inner.mp3"));

        files->selectAll();
        dialog.Edit(kTagTitle)->setText("Inner");
        dialog.SaveButton()->click();
        QCOMPARE(TagOf(inner).Title(), std::string("Inner"));
        // Only the subfolder's file was listed and selected, so top.mp3 must come out byte for
        // byte unchanged.
        QCOMPARE(test::ReadBytes(top), topBytes);
        dialog.reject();
        // Closing the dialog, even with Cancel, stores the folder in use as the one to start from
        // next time.
        QCOMPARE(settings.LastEditDir, Folder() + "/Disc 2");
    }

    void RemoveAsksThenDeselectsFilesDoneAndReportsAReadOnlyOne() {
        const QString a = Add("a.mp3", "Old"), b = Add("b.mp3"), c = Add("c.mp3", "Kept");
        // c is made read-only. Unlike Save, Remove is expected to fail on it and report it.
        QFile::setPermissions(c, QFile::ReadOwner);
        Settings settings;
        TagEditorDialog dialog(drives_, settings);
        QVERIFY(SelectAll(dialog, Folder()));
        // NoUpdate makes a current without touching the selection, so all three files stay
        // selected while a's tag is read.
        dialog.Picker()->Files()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        QVERIFY(TagShown(dialog));
        QCOMPARE(dialog.Edit(kTagTitle)->text(), QString("Old"));
        // The confirmation question is answered with button 2, which declines it and leaves every
        // file and the status as they were.
        auto declined = test::AnswerNextMessage(2);
        dialog.RemoveButton()->click();
        QVERIFY(declined->shown);
        QCOMPARE(declined->text.remove('\n'), QString("Do you really want to remove the tags of the selected file(s)?"));
        QVERIFY(TagOf(a).Exists() && dialog.Picker()->Files()->item(0)->isSelected());  // No changes nothing
        QVERIFY(dialog.Status().isEmpty());

        // This time the confirmation is accepted, and the one message that follows is answered
        // with its first button.
        auto seen = test::AnswerAfterConfirming(1);
        dialog.RemoveButton()->click();
        QVERIFY(seen->shown);
        QVERIFY(seen->text.remove('\n').startsWith("Can not remove tag in the file: " + c + " ("));
        QListWidget* files = dialog.Picker()->Files();
        QVERIFY(!files->item(0)->isSelected() && !files->item(1)->isSelected() && files->item(2)->isSelected());
        QVERIFY(!TagOf(a).Exists() && !TagOf(b).Exists() && TagOf(c).Exists());
        // The title field clears because the current file a has lost its tag.
        QVERIFY(dialog.Edit(kTagTitle)->text().isEmpty());
        QCOMPARE(dialog.Status(), QString("Tag removed from 2 files"));
    }

    void AFolderNamedInAnotherEncodingIsEnteredAndItsFilesTagged() {
        // The folder and file names hold raw high bytes that do not form valid UTF-8 on their own.
        // They are therefore made with POSIX mkdir and rename on byte paths rather than through
        // QDir.
        const QByteArray folder = QFile::encodeName(Folder()) + "/Caf\xE9", file = folder + "/d\xE9j\xE0.mp3";
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        QCOMPARE(::rename(QFile::encodeName(Add("copy.mp3")).constData(), file.constData()), 0);
        Settings settings;
        settings.TagField = {true, false, false, false, false, false};
        TagEditorDialog dialog(drives_, settings);
        dialog.Picker()->SetFolder(QFile::encodeName(Folder()));
        QVERIFY(Listed(dialog));
        // The list shows the decoded form of the last path component, so the item is looked up by
        // that decoded text.
        const QList<QListWidgetItem*> found = dialog.Picker()->Folders()->findItems(QFile::decodeName(folder.mid(folder.lastIndexOf('/') + 1)), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Activating the item enters the folder; the next checks confirm the picker keeps the
        // exact original bytes.
        emit dialog.Picker()->Folders()->itemActivated(found[0]);
        QVERIFY(Listed(dialog));
        QCOMPARE(dialog.Picker()->Folder(), folder);
        QListWidget* files = dialog.Picker()->Files();
        QCOMPARE(files->count(), 1);
        // The file path round-trips to the same bytes, which is what lets Save find the file.
        QCOMPARE(dialog.Picker()->FilePath(0).Bytes(), file);
        files->selectAll();
        dialog.Edit(kTagTitle)->setText("Deja");
        dialog.SaveButton()->click();  // no message: the file is found
        QVERIFY(!files->item(0)->isSelected());
        QCOMPARE(TagOf(file).Title(), std::string("Deja"));
        // Removed here because the album folder's QDir cleanup in init works with QString names.
        std::filesystem::remove_all(folder.toStdString());  // a name QDir cannot spell
    }
};

VELMORA_WINDOW_TEST(TagEditorDialogTest)
#include "TagEditorDialogTest.moc"
