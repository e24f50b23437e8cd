/*
 * Checks how catalogued volumes, folders and files are mapped back to disk paths through a volume
 * table. LocateSources matches each selected node's volume by serial number, or by label when the
 * serial is 0, then joins the mount point, the volume's path part and the node's names. Mounts go
 * into a FakeVolumeTable whose entries point at real folders of a temporary directory, so the
 * found paths exist on disk. Errors name the missing path, or the label and serial of a volume
 * that no drive holds.
 */
#include "play/SourceLocation.h"

#include "support/CollectionBuilder.h"
#include "support/FakeVolumeTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {
namespace {

using test::AppendFile;
using test::AppendFolder;
using test::AppendVolume;
using test::FakeVolumeTable;

// Mount points are folders of a temporary directory; the files on them are real.
class SourceLocationTest : public testing::Test {
protected:
    QByteArray Root(const char* mount) const { return QFile::encodeName(dir_.path()) + '/' + mount; }
    void Touch(const QByteArray& path) const {
        // Parent folders are made first, since open with O_CREAT makes only the file itself.
        QDir().mkpath(QFile::decodeName(path.left(path.lastIndexOf('/'))));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);  // the name's exact bytes
        ASSERT_GE(fd, 0) << path.constData();
        ::close(fd);
    }
    // Makes the mount point folder and registers it; a null volume stands for a drive whose volume
    // information can not be read.
    void Mount(const char* mount, std::optional<VolumeInformation> volume, const char* fileSystem = "ext4") {
        QDir().mkpath(QFile::decodeName(Root(mount)));
        volumes_.Add({QFile::decodeName(Root(mount)), "/dev/x", fileSystem}, std::move(volume));
    }

    QTemporaryDir dir_;
    FakeVolumeTable volumes_;
    CollectionTree tree_ = test::HeaderOnlyTree();
};

TEST_F(SourceLocationTest, FindsTheVolumeBySerialWhateverItsLabel) {
    Mount("d", VolumeInformation{"MUSIC", 0x1234});  // the label matches, the serial does not
    Mount("e", VolumeInformation{"OTHER", 0x5678});
    Touch(Root("e") + "/Pop/a.mp3");
    // The sixth number is the serial, and it matches drive e, so e is chosen over d although only
    // d carries the label MUSIC.
    AppendVolume(tree_, "MUSIC", {0, 0, 0, 0, 0, 0x5678});
    AppendFolder(tree_, 2, "Pop");
    const Position file = AppendFile(tree_, 3, "a.mp3");

    const LocatedSources located = LocateSources(tree_, {file}, volumes_);
    ASSERT_FALSE(located.error) << located.error->Text().toStdString();
    EXPECT_EQ(located.paths, std::vector<QByteArray>{Root("e") + "/Pop/a.mp3"});
}

TEST_F(SourceLocationTest, AVolumeListsItsFilesInCollectionOrderBelowItsSourceFolder) {
    Mount("c", VolumeInformation{"DATA", -2});
    for (const char* name : {"/Audio/Mp3/z.mp3", "/Audio/Mp3/Sub/b.mp3", "/Audio/Mp3/Sub/Deep/c.mp3",
                             "/Audio/Mp3/a.mp3", "/Audio/Mp3/Caf\xE9.mp3", "/Audio/Mp3/100% Hits.mp3"}) {
        Touch(Root("c") + name);
    }
    // The volume name is the label followed by its path part, so files are looked for below
    // /Audio/Mp3 on drive c.
    const Position volume = AppendVolume(tree_, "DATA\\Audio\\Mp3", {0, 0, 0, 0, 0, -2});
    AppendFile(tree_, 2, "z.mp3");
    AppendFolder(tree_, 2, "Sub");
    AppendFile(tree_, 3, "b.mp3");
    AppendFolder(tree_, 3, "Deep");
    AppendFile(tree_, 4, "c.mp3");
    AppendFile(tree_, 2, "a.mp3");
    AppendFile(tree_, 2, "Caf%E9.mp3");  // a name that is not UTF-8, stored escaped
    AppendFile(tree_, 2, "100% Hits.mp3");

    // Selecting the volume lists every file below it depth first in tree order: z.mp3 comes before
    // Sub, and a.mp3 after it. %E9 is turned back into the single byte, while 100% Hits keeps its
    // %.
    const LocatedSources located = LocateSources(tree_, {volume}, volumes_);
    ASSERT_FALSE(located.error) << located.error->Text().toStdString();
    const QByteArray base = Root("c") + "/Audio/Mp3/";
    EXPECT_EQ(located.paths, (std::vector<QByteArray>{base + "z.mp3", base + "Sub/b.mp3", base + "Sub/Deep/c.mp3",
                                                      base + "a.mp3", base + "Caf\xE9.mp3", base + "100% Hits.mp3"}));
    ::unlink((base + "Caf\xE9.mp3").constData());  // QTemporaryDir removes only names it can decode
}

TEST_F(SourceLocationTest, SerialZeroTakesTheFirstReadableDriveWithTheLabelCaseIgnored) {
    // The drive with no medium is passed over. Drives b and c both carry the label in another
    // case, and b, added first, is taken.
    volumes_.Add({QFile::decodeName(Root("a")), "/dev/sr0", "iso9660"}, std::nullopt);  // no medium
    Mount("b", VolumeInformation{"Backup", 7});
    Mount("c", VolumeInformation{"backup", 9});
    Touch(Root("b") + "/x.mp3");
    Touch(Root("c") + "/x.mp3");
    // Given no numbers, the volume has serial 0 and is found by its label.
    AppendVolume(tree_, "BACKUP");
    const Position file = AppendFile(tree_, 2, "x.mp3");

    const LocatedSources located = LocateSources(tree_, {file}, volumes_);
    EXPECT_EQ(located.paths, std::vector<QByteArray>{Root("b") + "/x.mp3"});
}

// A scan takes a folder on any mount as its source, a tmpfs included; playing finds it there
// too, after the drives.
TEST_F(SourceLocationTest, VolumesOnMemoryFileSystemsAreFoundAfterTheDrives) {
    // shm is found by its serial although it is on a tmpfs. For the label lookup, run is a tmpfs
    // added before usb, yet usb is chosen because it is a drive.
    Mount("shm", VolumeInformation{"shm", 0x5EED}, "tmpfs");
    Mount("run", VolumeInformation{"Backup", 11}, "tmpfs");
    Mount("usb", VolumeInformation{"BACKUP", 12});
    for (const char* mount : {"shm", "run", "usb"}) Touch(Root(mount) + "/x.mp3");
    AppendVolume(tree_, "shm", {0, 0, 0, 0, 0, 0x5EED});
    const Position onTmpfs = AppendFile(tree_, 2, "x.mp3");
    AppendVolume(tree_, "backup");  // serial 0: by label, a drive before a tmpfs
    const Position byLabel = AppendFile(tree_, 2, "x.mp3");

    const LocatedSources located = LocateSources(tree_, {onTmpfs, byLabel}, volumes_);
    ASSERT_FALSE(located.error) << located.error->Text().toStdString();
    EXPECT_EQ(located.paths, (std::vector<QByteArray>{Root("shm") + "/x.mp3", Root("usb") + "/x.mp3"}));
}

TEST_F(SourceLocationTest, MountPointRootGivesNoDoubleSlash) {
    // The root mount point ends in a slash. The expected path puts the temporary folder straight
    // after it, with no second slash.
    volumes_.Add({"/", "overlay", "overlay"}, VolumeInformation{"host", 42});
    const QByteArray folder = QFile::encodeName(dir_.path());
    Touch(folder + "/s.mp3");
    std::string volumeName = "host";
    // The volume name is the label host followed by each component of the temporary folder, joined
    // with backslashes, so its path part spells the folder from /.
    for (const QByteArray& part : folder.split('/')) {
        if (!part.isEmpty()) volumeName += '\\' + part.toStdString();
    }
    AppendVolume(tree_, volumeName, {0, 0, 0, 0, 0, 42});
    const Position file = AppendFile(tree_, 2, "s.mp3");
    EXPECT_EQ(LocateSources(tree_, {file}, volumes_).paths, std::vector<QByteArray>{folder + "/s.mp3"});
}

TEST_F(SourceLocationTest, ErrorsNameTheMissingPathOrTheVolume) {
    Mount("e", VolumeInformation{"DISC", 0x0ABC});
    Touch(Root("e") + "/here.mp3");
    AppendVolume(tree_, "DISC", {0, 0, 0, 0, 0, 0x0ABC});
    const Position here = AppendFile(tree_, 2, "here.mp3");
    const Position gone = AppendFile(tree_, 2, "gone.mp3");
    AppendVolume(tree_, "Away\\Music", {0, 0, 0, 0, 0, -16});
    const Position away = AppendFile(tree_, 2, "a.mp3");
    AppendVolume(tree_, "Lost", {});
    const Position lost = AppendFile(tree_, 2, "l.mp3");

    // One missing file fails the whole call: no paths come back, and the error gives the disk path
    // that is missing.
    const LocatedSources missing = LocateSources(tree_, {here, gone}, volumes_);
    ASSERT_TRUE(missing.error);
    EXPECT_TRUE(missing.paths.empty());
    EXPECT_EQ(missing.error->Text(),
              "Can not find the source of the selected item: " + QFile::decodeName(Root("e")) + "/gone.mp3");

    // A node on no drive is passed over when another one is found.
    EXPECT_EQ(LocateSources(tree_, {away, here}, volumes_).paths, std::vector<QByteArray>{Root("e") + "/here.mp3"});

    // A serial of -16 is shown as its 32-bit hex form FFFFFFF0, and the label is the part of the
    // name before the backslash.
    const LocatedSources nowhere = LocateSources(tree_, {away}, volumes_);
    ASSERT_TRUE(nowhere.error);
    EXPECT_EQ(nowhere.error->Text(),
              "Can not find the source of the selected item\r\nDrive label: \"Away\"\r\nDrive serial: FFFFFFF0");
    // With serial 0 only the label is shown. Of two volumes that are not found, the error names
    // the later one, Lost.
    EXPECT_EQ(LocateSources(tree_, {away, lost}, volumes_).error->Text(),
              "Can not find the source of the selected item\r\nDrive label: \"Lost\"");
    // An empty volume table finds nothing, so even a present file gives an error.
    EXPECT_TRUE(LocateSources(tree_, {here}, FakeVolumeTable()).error);
}

// Counts how often the volumes are read.
class CountingVolumes final : public VolumeTable {
public:
    // Passes every call on to the wrapped table and counts only reads of volume information; reads
    // is mutable because the overrides are const.
    explicit CountingVolumes(const VolumeTable& inner) : inner_(inner) {}
    std::vector<velmora::Mount> Mounts() const override { return inner_.Mounts(); }
    std::optional<VolumeInformation> ReadVolumeInformation(const velmora::Mount& drive) const override {
        ++reads;
        return inner_.ReadVolumeInformation(drive);
    }
    std::optional<DiskSpace> ReadDiskSpace(const velmora::Mount& drive) const override {
        return inner_.ReadDiskSpace(drive);
    }
    mutable int reads = 0;

private:
    const VolumeTable& inner_;
};

// Twenty files on drive b, with drive a also mounted, must cost exactly two reads, one per drive
// rather than one per file.
TEST_F(SourceLocationTest, EachDriveIsReadOncePerCall) {
    Mount("a", VolumeInformation{"A", 1});
    Mount("b", VolumeInformation{"B", 2});
    AppendVolume(tree_, "B", {0, 0, 0, 0, 0, 2});
    std::vector<Position> files;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "f" + std::to_string(i) + ".mp3";
        Touch(Root("b") + '/' + QByteArray::fromStdString(name));
        files.push_back(AppendFile(tree_, 2, name));
    }
    CountingVolumes counting(volumes_);
    EXPECT_EQ(LocateSources(tree_, files, counting).paths.size(), 20u);
    EXPECT_EQ(counting.reads, 2);
}

}  // namespace
}  // namespace velmora
