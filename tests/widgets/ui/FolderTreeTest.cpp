// The folder tree over real folders made by the test and a fake table of drives; mount events are
// real (a tmpfs mounted and unmounted, root only) while the fake table says which drives exist.
#include "support/FakeVolumeTable.h"
#include "support/FolderTreeSelection.h"
#include "support/Heartbeat.h"
#include "support/HungVolumeTable.h"
#include "support/OpenWatch.h"
#include "support/WindowTests.h"
#include "widgets/FolderTree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

#include <unistd.h>

using namespace velmora;

namespace {

// The tree's path API takes bytes, so every QString path is converted with the local file-name
// encoding before comparing.
QByteArray Path(const QString& path) { return QFile::encodeName(path); }

// Collects the column-0 texts under parent in model order, so comparisons check both the names and
// their sort order.
QStringList Captions(const QAbstractItemModel& model, const QModelIndex& parent) {
    QStringList captions;
    for (int row = 0; row < model.rowCount(parent); ++row) captions << model.index(row, 0, parent).data().toString();
    return captions;
}

bool Run(const QString& program, const QStringList& arguments) {
    // Succeeds only on exit code 0; QProcess::execute returns negative values when the program
    // cannot start or crashes.
    return QProcess::execute(program, arguments) == 0;
}

// A volume table that notes whether a label was read on the window thread.
class ThreadNotingVolumes final : public VolumeTable {
public:
    // inner_ is a reference, so the wrapped table must outlive this wrapper.
    explicit ThreadNotingVolumes(const VolumeTable& inner) : inner_(inner) {}
    std::vector<Mount> Mounts() const override { return inner_.Mounts(); }
    std::optional<VolumeInformation> ReadVolumeInformation(const Mount& drive) const override {
        // The calling thread is compared with the application object's thread, which is the thread
        // that runs the window.
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) probedOnWindowThread = true;
        return inner_.ReadVolumeInformation(drive);
    }
    std::optional<DiskSpace> ReadDiskSpace(const Mount& drive) const override { return inner_.ReadDiskSpace(drive); }

    // Atomic because the probe sets it on a worker thread while the test reads it on the window
    // thread; mutable because the probe method is const.
    mutable std::atomic<bool> probedOnWindowThread{false};

private:
    const VolumeTable& inner_;
};

}  // namespace

// initTestCase builds the folders once for every slot. Each slot then makes its own tree over
// drives_, or over a wrapper or copy of it.
class FolderTreeTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    test::FakeVolumeTable drives_;
    QString desktop_, music_, stick_;

    // The second member is the mount table that is watched for changes; the failure test passes a
    // file that does not exist there instead.
    FolderPlaces Places() const { return {desktop_, QStringLiteral("/proc/self/mountinfo")}; }
    QModelIndex Computer(const FolderTree& tree) const {
        // The Computer node is the Desktop node's first child, since it sorts before every folder.
        const QModelIndex desktop = tree.model()->index(0, 0);
        return tree.model()->index(0, 0, desktop);
    }

private slots:
    void initTestCase() {
        desktop_ = dir_.filePath("Desktop");
        music_ = dir_.filePath("music");
        stick_ = dir_.filePath("stick");
        // The Desktop gets b, A and .hidden; the music drive gets Music with Rock/Live and Pop
        // inside; the stick stays empty.
        for (const QString& folder : {desktop_ + "/b", desktop_ + "/A", desktop_ + "/.hidden", music_ + "/Music/Rock/Live",
                                      music_ + "/Music/Pop", stick_}) {
            QVERIFY(QDir().mkpath(folder));
        }
        // stick has no volume information, so its caption is built from kNoDiscLabel.
        drives_.Add({music_, "/dev/sdb1", "ext4"}, VolumeInformation{"MUSIC", 1})
            .Add({stick_, "/dev/sdc1", "vfat"}, std::nullopt);
    }

    void ShowsTheDesktopTheComputerAndTheDesktopsFolders() {
        FolderTree tree(drives_, Places());
        QVERIFY(tree.SetActive(true));
        const FolderTreeModel& model = tree.Folders();
        const QModelIndex desktop = model.index(0, 0);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(desktop.data().toString(), QString("Desktop"));
        // ".hidden" comes before "A", and "A" before "b", so folders are ordered ignoring case,
        // with Computer ahead of them all. QTRY is needed because the folders are listed off the
        // window thread.
        QTRY_COMPARE(Captions(model, desktop), QStringList({"Computer", ".hidden", "A", "b"}));
        QVERIFY(tree.isExpanded(desktop));
        QVERIFY(tree.isExpanded(Computer(tree)));
        QTRY_COMPARE(Captions(model, Computer(tree)),
                 QStringList({"MUSIC (" + music_ + ")", QString(kNoDiscLabel) + " (" + stick_ + ")"}));
        QCOMPARE(tree.NodePath(desktop), Path(desktop_));
        // Computer stands for no folder, so its path is empty.
        QCOMPARE(tree.NodePath(Computer(tree)), QByteArray());
        QCOMPARE(model.Level(model.index(0, 0, Computer(tree))), 2);

        // Trash and Network are added after the folders; row 4 is Trash, which, like Computer, has
        // no path.
        tree.Folders().SetOptions(foRecycleBin | foNetworkNeighborhood);
        QCOMPARE(Captions(model, desktop), QStringList({"Computer", ".hidden", "A", "b", "Trash", "Network"}));
        QCOMPARE(tree.NodePath(model.index(4, 0, desktop)), QByteArray());
        tree.Folders().SetOptions({});
        QCOMPARE(Captions(model, desktop), QStringList({"Computer", ".hidden", "A", "b"}));

        // Deactivating drops every row and every watched folder.
        tree.SetActive(false);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.WatchedFolders().isEmpty());
    }

    void ListsFoldersAndProbesDrivesOffTheWindowThread() {
        ThreadNotingVolumes drives(drives_);
        // Notes when A is opened, to tell whether a listing looked inside it.
        test::OpenWatch lookedInto(desktop_ + "/A");
        QVERIFY(lookedInto.Ready());
        FolderTree tree(drives, Places());
        QVERIFY(tree.SetActive(true));
        const FolderTreeModel& model = tree.Folders();
        const QModelIndex desktop = model.index(0, 0);
        // Right after activation only Computer is there; nothing has been read yet on this thread.
        QCOMPARE(Captions(model, desktop), QStringList({"Computer"}));  // nothing read on this thread
        QTRY_COMPARE(Captions(model, desktop), QStringList({"Computer", ".hidden", "A", "b"}));
        QTRY_COMPARE(Captions(model, Computer(tree)).size(), 2);
        QVERIFY(!drives.probedOnWindowThread);
        QVERIFY(lookedInto.Opened());  // A was looked into for subfolders, by the listing
        // Opened is true on the first call and false on the next, so hasChildren answered without
        // opening A again: the listing already knew A has no subfolders.
        QVERIFY(!model.hasChildren(model.index(2, 0, desktop)));  // so its expand button is known
        QVERIFY(!lookedInto.Opened());
    }

    // A drive that does not answer is probed off the window thread: the window serves its events
    // meanwhile, and the tree closes at once, leaving the probe behind.
    void AHungDriveHoldsUpNothing() {
        // Behaves as drives_, except that music_ does not answer until Release.
        test::HungVolumeTable drives(drives_, music_, std::chrono::seconds(3));
        // Records whether the window thread keeps serving events while it lives.
        const test::Heartbeat heartbeat;
        auto tree = std::make_unique<FolderTree>(drives, Places());
        QVERIFY(tree->SetActive(true));
        const QModelIndex desktop = tree->Folders().index(0, 0);
        QTRY_COMPARE(Captions(tree->Folders(), desktop), QStringList({"Computer", ".hidden", "A", "b"}));
        // The wait leaves time for the hung probe to start, so the tree is still gathering when it
        // closes.
        QTest::qWait(300);
        QVERIFY(tree->Folders().IsGathering());  // the computer's drives
        QElapsedTimer closing;
        closing.start();
        tree.reset();
        // Destroying the tree must not wait for the blocked probe; it has to finish within
        // test::kLongestStall.
        QVERIFY(closing.elapsed() < test::kLongestStall.count());
        QVERIFY2(heartbeat.Served(), heartbeat.Report());
        drives.Release();
        // The probe is released and waited for, so it does not outlive this slot.
        QVERIFY(WaitForBackgroundWork(std::chrono::seconds(10)));
    }

    void NodesThatGoAreNoLongerWatched() {
        FolderTree tree(drives_, Places());
        QVERIFY(tree.SetActive(true));
        // Selecting Rock lists and watches each folder along the way, the drive root included.
        QVERIFY(test::SelectAndWait(tree, Path(music_ + "/Music/Rock")).isValid());
        QVERIFY(tree.Folders().WatchedFolders().contains(music_ + "/Music"));
        QVERIFY(tree.Folders().WatchedFolders().contains(music_));
        tree.Folders().RefreshDrive(Path(music_), true);  // the drive emptied and collapsed
        QTRY_VERIFY(!tree.Folders().WatchedFolders().contains(music_ + "/Music"));
        QVERIFY(!tree.Folders().WatchedFolders().contains(music_));
        // The Desktop was not under the refreshed drive, so it stays watched.
        QTRY_VERIFY(tree.Folders().WatchedFolders().contains(desktop_));  // still shown
    }

    void SelectsAPathByExpandingTheWayToIt() {
        FolderTree tree(drives_, Places());
        QVERIFY(tree.SetActive(true));
        // Captions are shown upper-cased from here on, so the folder Rock shows as "ROCK".
        tree.Folders().SetDisplayMode(DisplayMode::dmUppercase);
        // The trailing slash is accepted; SelectedPath reports the path without it.
        const QModelIndex rock = test::SelectAndWait(tree, Path(music_ + "/Music/Rock/"));
        QVERIFY(rock.isValid());
        QCOMPARE(tree.SelectedPath(), Path(music_ + "/Music/Rock"));
        QCOMPARE(rock.data().toString(), QString("ROCK"));
        QVERIFY(tree.isExpanded(rock.parent()));
        QCOMPARE(Captions(tree.Folders(), rock.parent()), QStringList({"POP", "ROCK"}));
        // Rock reports children before it is listed; the check after shows it is not yet listed.
        QVERIFY(tree.Folders().hasChildren(rock));  // Live, not listed yet
        QVERIFY(!tree.Folders().IsListed(rock));

        // A component that does not exist ends at the deepest folder found.
        QCOMPARE(test::SelectAndWait(tree, Path(music_ + "/Music/Jazz/x")).data().toString(), QString("MUSIC"));
        QCOMPARE(tree.Folders().FindListed(Path(music_ + "/Music/Jazz")), QModelIndex());
        // An empty path selects nothing and yields an invalid index.
        QCOMPARE(test::SelectAndWait(tree, {}), QModelIndex());
        QCOMPARE(test::SelectAndWait(tree, Path(desktop_ + "/A")).data().toString(), QString("A"));
        // Folders directly under the Desktop are at level 1, the drives under Computer at level 2.
        QCOMPARE(tree.Folders().Level(tree.currentIndex()), 1);

        // A listed folder removed before its notification: the selection does not end in it.
        QVERIFY(QDir().mkpath(music_ + "/Music/Gone"));
        // Lists Music, which now includes Gone, and then restarts the tree so the new activation
        // starts from that state.
        tree.Folders().fetchMore(test::SelectAndWait(tree, Path(music_ + "/Music")));
        tree.Folders().SetActive(false);
        QVERIFY(tree.SetActive(true));
        QVERIFY(test::SelectAndWait(tree, Path(music_ + "/Music/Gone")).isValid());
        QVERIFY(QDir(music_ + "/Music/Gone").removeRecursively());
        // Gone is found out by the selection or, when its notification comes first, by the listing.
        const QModelIndex after = test::SelectAndWait(tree, Path(music_ + "/Music/Gone"));
        // Either outcome passes, because the deletion notice and the selection race.
        QVERIFY(!after.isValid() || tree.NodePath(after) == Path(music_ + "/Music"));
    }

    void FollowsFoldersCreatedRemovedAndRenamed() {
        FolderTree tree(drives_, Places());
        QVERIFY(tree.SetActive(true));
        const QModelIndex music = test::SelectAndWait(tree, Path(music_ + "/Music"));
        tree.expand(music);
        const QPersistentModelIndex rock = test::SelectAndWait(tree, Path(music_ + "/Music/Rock"));
        tree.expand(rock);
        QVERIFY(tree.Folders().WatchedFolders().contains(music_ + "/Music"));
        QTRY_VERIFY(tree.Folders().IsListed(music) && tree.Folders().IsListed(rock));

        QVERIFY(QDir().mkdir(music_ + "/Music/New"));
        // The new folder is inserted in sorted position, between the siblings' expanded states.
        QTRY_COMPARE(Captions(tree.Folders(), music), QStringList({"New", "Pop", "Rock"}));
        QVERIFY(tree.isExpanded(music));
        QVERIFY(tree.isExpanded(rock));  // the rest of the tree keeps its state

        QVERIFY(QDir().rename(music_ + "/Music/New", music_ + "/Music/zz"));
        // The rename is followed as a move: "zz" sorts after the other two.
        QTRY_COMPARE(Captions(tree.Folders(), music), QStringList({"Pop", "Rock", "zz"}));
        QVERIFY(QDir().rmdir(music_ + "/Music/zz"));
        QTRY_COMPARE(Captions(tree.Folders(), music), QStringList({"Pop", "Rock"}));
    }

    void FollowsMediaMountedAndUnmounted() {
        if (::geteuid() != 0) QSKIP("mounting needs root");
        const QString mountPoint = dir_.filePath("mnt");
        QVERIFY(QDir().mkpath(mountPoint));
        // A copy, so the drives added below do not reach the table the other slots share.
        test::FakeVolumeTable drives = drives_;
        FolderTree tree(drives, Places());
        QVERIFY(tree.SetActive(true));
        const QPersistentModelIndex music = test::SelectAndWait(tree, Path(music_));
        tree.expand(music);
        QTRY_VERIFY(tree.Folders().IsListed(music));  // listed off the window thread

        // The fake table decides what the drives are; the kernel's mount events make the tree look.
        drives.Add({mountPoint, "/dev/sr0", "iso9660"}, VolumeInformation{"DISC", 2});
        // Adding music_ again with a new label changes its caption to "OTHER (...)", and the
        // checks below show that refresh collapses the drive and forgets its listing.
        drives.Add({music_, "/dev/sdb1", "ext4"}, VolumeInformation{"OTHER", 1});
        // The kernel's mount event is what makes the tree reread the table; the tmpfs is only 64
        // KiB.
        if (!Run("mount", {"-t", "tmpfs", "-o", "size=64k", "velmora-test", mountPoint})) QSKIP("cannot mount a tmpfs");
        QTRY_COMPARE(Captions(tree.Folders(), Computer(tree)).size(), 3);
        QCOMPARE(Captions(tree.Folders(), Computer(tree)).at(0), "DISC (" + mountPoint + ")");
        QCOMPARE(music.data().toString(), "OTHER (" + music_ + ")");
        QVERIFY(!tree.isExpanded(music));
        QVERIFY(!tree.Folders().IsListed(music));

        // Removed from the fake table before unmounting, so the refresh that the unmount prompts
        // finds two drives.
        drives.Remove(mountPoint);
        QVERIFY(Run("umount", {mountPoint}));
        QTRY_COMPARE(Captions(tree.Folders(), Computer(tree)).size(), 2);
    }

    void ActivationFailsWhenChangesCannotBeWatched() {
        FolderTree tree(drives_, {desktop_, dir_.filePath("no-mount-table")});
        // The mount table file does not exist, so changes cannot be watched and activation fails,
        // leaving the tree inactive and empty.
        QVERIFY(!tree.SetActive(true));
        QVERIFY(!tree.Active());
        QCOMPARE(tree.model()->rowCount(), 0);
        QCOMPARE(QString(kNotificationError), QString("Could not register change notification"));
    }

    void CaptionAndOrderRules() {
        // Only ASCII letters change case here: "Müsic b" becomes "MüSIC B" and "Müsic B" becomes
        // "müsic b", with ü untouched.
        QCOMPARE(DisplayedCaption("Müsic b", DisplayMode::dmUppercase), QString("MüSIC B"));
        QCOMPARE(DisplayedCaption("Müsic B", DisplayMode::dmLowercase), QString("müsic b"));
        // The Computer node sorts before any folder whatever its name.
        QVERIFY(FolderNodeBefore(FolderNodeKind::Computer, "z", FolderNodeKind::Folder, "a"));
        QVERIFY(FolderNodeBefore(FolderNodeKind::Folder, "a", FolderNodeKind::Folder, "B"));
        // "B" and "b" are equal when case is ignored, so neither comes before the other.
        QVERIFY(!FolderNodeBefore(FolderNodeKind::Folder, "B", FolderNodeKind::Folder, "b"));
    }
};

VELMORA_WINDOW_TEST(FolderTreeTest)
#include "FolderTreeTest.moc"
