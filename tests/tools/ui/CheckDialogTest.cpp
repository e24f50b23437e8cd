// The check tool's window offscreen: a run over a folder tree lists its problems, shows each
// folder in the caption while it runs, and gives the window back.
#include "support/FakeVolumeTable.h"
#include "support/MpegStream.h"
#include "tools/ui/CheckDialog.h"
#include "tools/ui/DriveFolderPicker.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace velmora;

class CheckDialogTest : public QObject {
    Q_OBJECT
private slots:
    void ACheckListsTheProblemsOfTheFolderTree() {
        QTemporaryDir dir;
        const QString good = dir.filePath("music/Night Owls [Blue Hours] 1979");
        const QString bad = dir.filePath("music/night owls 1979");
        QVERIFY(QDir().mkpath(good) && QDir().mkpath(bad));
        test::WriteBytes(good + "/101 Night Owls [Low Tide].mp3", test::MpegFrames(test::kMpeg1Layer3At128, 77));
        test::WriteBytes(good + "/102 Night Owls [High Tide].MP3", test::MpegFrames(test::kMpeg1Layer3At128, 77));
        test::WriteBytes(good + "/cover.jpg", test::Bytes(16));
        test::WriteBytes(bad + "/01 Low Tide.mp3", test::MpegFrames(test::kMpeg1Layer3At128, 77));
        test::FakeVolumeTable drives;
        drives.Add({dir.path(), "/dev/sdb1", "ext4"}, VolumeInformation{"music", 1});

        CheckDialog dialog(drives);
        QCOMPARE(dialog.windowTitle(), QString("Check"));
        dialog.Picker()->SetFolder(QFile::encodeName(good));
        QCOMPARE(dialog.Picker()->Files()->count(), 2);  // "*.mp?", case ignored
        dialog.Picker()->SetFolder(QFile::encodeName(dir.filePath("music")));
        QSignalSpy captions(&dialog, &QWidget::windowTitleChanged);
        dialog.CheckButton()->click();

        QTreeWidget* problems = dialog.Problems();
        QCOMPARE(problems->topLevelItemCount(), 1);
        QCOMPARE(problems->topLevelItem(0)->text(0), bad);
        QCOMPARE(problems->topLevelItem(0)->text(1), QString("Name"));
        QVERIFY(QFile::exists(good + "/Night Owls [Blue Hours] 1979.txt"));
        QVERIFY(QFile::exists(good + "/Night Owls [Blue Hours] 1979.m3u"));
        QStringList shown;
        for (const QList<QVariant>& caption : captions) shown << caption.front().toString();
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown.front(), "Check: " + dir.filePath("music"));
        QVERIFY(shown.contains("Check: " + good) && shown.contains("Check: " + bad));
        QCOMPARE(shown.back(), QString("Check"));
        QVERIFY(dialog.isEnabled());
    }
};

QTEST_MAIN(CheckDialogTest)
#include "CheckDialogTest.moc"
