/*
 * Checks how mounted volumes are found and identified. It parses mountinfo lines and derives
 * serial numbers and labels. Over a fake volume table it lists drives, matches a path to its
 * drive, and maps the path to a backslash catalogue path and back. The last test runs the same
 * calls on the real system.
 */
#include "platform/CatalogueNames.h"
#include "platform/MountInfo.h"
#include "platform/SystemVolumes.h"
#include "platform/VolumeIdentity.h"
#include "platform/Volumes.h"

#include "support/FakeVolumeTable.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

std::vector<QString> MountPoints(const std::vector<Mount>& mounts) {
    std::vector<QString> points;
    for (const Mount& mount : mounts) points.push_back(mount.mountPoint);
    return points;
}

TEST(MountInfoTest, FieldsAndEscapes) {
    // Each line holds IDs, a device, a root, the mount point and options, then optional fields up
    // to a lone dash, then the file-system type, the source and super options. Octal escapes such
    // as \040 stand for a space.
    const std::vector<Mount> mounts = ParseMountInfo(
        "27 1 254:0 / / rw,relatime - overlay overlay rw,lowerdir=/a\n"
        "45 27 7:0 / /media/disc\\040one ro shared:5 master:1 - ext4 /dev/loop0 ro\n"
        "46 27 0:50 /music /srv/back\\134slash\\011tab rw - nfs4 nas:/export\\040x rw\n"
        "broken line without separator\n"
        "47 27 0:51 / /short rw -\n"
        "48 27 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro");
    // The line without a dash and the line with nothing after its dash are dropped, which leaves
    // four of six.
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].fileSystem, "overlay");
    // The optional fields shared:5 and master:1 are skipped to find the type after the dash.
    EXPECT_EQ(mounts[1].mountPoint, "/media/disc one");
    EXPECT_EQ(mounts[1].source, "/dev/loop0");
    EXPECT_EQ(mounts[1].fileSystem, "ext4");
    EXPECT_EQ(mounts[2].mountPoint, "/srv/back\\slash\ttab");
    EXPECT_EQ(mounts[2].source, "nas:/export x");
    EXPECT_EQ(mounts[3].mountPoint, "/media/cdrom");
}

TEST(VolumeIdentityTest, SerialNumbers) {
    struct Case {
        const char* uuid;
        std::int32_t serial;
    };
    const Case cases[] = {
        {"1234-ABCD", 0x1234ABCD},                               // FAT, exFAT
        {"0123456789ABCDEF", -1985229329},                       // NTFS: low 32 bits, top bit set
        {"f2345678-9abc-def0-1234-56789abcdef0", -231451016},    // first 8 hex digits
        {"2023-01-01-12-00-00-00", 0x20230101},                  // ISO 9660 date
        {"1a2b", 0x1a2b},
    };
    // The NTFS case keeps the low 32 bits, 0x89ABCDEF, which read as a signed int32 give
    // -1985229329. The long UUID keeps 0xF2345678 in the same way.
    for (const Case& c : cases) EXPECT_EQ(SerialFromUuid(c.uuid), c.serial) << c.uuid;

    // Without a UUID: a share keeps its serial wherever it is mounted, anything else is told apart
    // by its mount point.
    EXPECT_EQ(SerialWithoutUuid({"/mnt/a", "server:/export", "nfs"}), -1113418657);
    // nfs and nfs4 mounts at different mount points give the same serial, so for a share neither
    // the mount point nor the type enters.
    EXPECT_EQ(SerialWithoutUuid({"/mnt/b", "server:/export", "nfs4"}), -1113418657);
    EXPECT_EQ(SerialWithoutUuid({"/mnt/c", "//nas/music", "cifs"}), 1751105713);
    EXPECT_EQ(SerialWithoutUuid({"/run/user/1000", "tmpfs", "tmpfs"}), 565666061);
    EXPECT_NE(SerialWithoutUuid({"/tmp", "tmpfs", "tmpfs"}), 565666061);

    EXPECT_EQ(LabelFromMountPoint("/media/user/MY DISC"), "MY DISC");
    // The root has no last name part, so the host name labels it.
    EXPECT_EQ(LabelFromMountPoint("/"), QSysInfo::machineHostName());
}

class FakeDrivesTest : public testing::Test {
protected:
    FakeDrivesTest() {
        // /media/cdrom is mounted twice, and /mnt/gone has no volume information, as a drive
        // without a disc would.
        table_.Add({"/", "overlay", "overlay"}, VolumeInformation{"host", 1})
            .Add({"/proc", "proc", "proc"}, VolumeInformation{"proc", 2})
            .Add({"/tmp", "tmpfs", "tmpfs"}, VolumeInformation{"tmp", 3})
            .Add({"/media/cdrom", "/dev/sr0", "iso9660"}, VolumeInformation{"OLD CD", 4})
            .Add({"/media/cd", "/dev/sdb1", "vfat"}, VolumeInformation{"STICK", 5})
            .Add({"/media/cdrom", "/dev/sr0", "udf"}, VolumeInformation{"NEW CD", 6})
            .Add({"/mnt/gone", "/dev/sdc1", "ext4"}, std::nullopt);
    }
    test::FakeVolumeTable table_;
};

TEST_F(FakeDrivesTest, DriveListHoldsRealFileSystemsSortedByMountPoint) {
    const std::vector<Mount> drives = DriveList(table_);
    // proc and tmpfs are left out, and /media/cd sorts before /media/cdrom because it is a prefix
    // of it.
    EXPECT_EQ(MountPoints(drives),
              (std::vector<QString>{"/", "/media/cd", "/media/cdrom", "/mnt/gone"}));
    EXPECT_EQ(drives[2].fileSystem, "udf");  // the later of two stacked mounts
    EXPECT_EQ(VolumeLabel(table_, drives[2]), "NEW CD");
    // A drive without volume information is still listed and is labelled NO DISC.
    EXPECT_EQ(VolumeLabel(table_, drives[3]), "NO DISC");
    EXPECT_TRUE(IsCdRom(drives[2]));
    EXPECT_FALSE(IsCdRom(drives[1]));
    EXPECT_TRUE(IsCdRom({"/media/x", "/dev/sr1", "vfat"}));
}

TEST_F(FakeDrivesTest, DriveOfAPathIsTheLongestMountPointPrefix) {
    struct Case {
        const char* path;
        const char* mountPoint;
        const char* cataloguePath;
    };
    const Case cases[] = {
        {"/media/cdrom/Music/Rock", "/media/cdrom", "\\Music\\Rock"},
        {"/media/cd/Music/", "/media/cd", "\\Music"},
        {"/media/cdrom", "/media/cdrom", ""},
        {"/media/cdromx/a", "/", "\\media\\cdromx\\a"},
        {"/tmp/velmora-no-such-folder/x", "/tmp", "\\velmora-no-such-folder\\x"},  // tmpfs too
        {"/", "/", ""},
    };
    // Mount points match only whole path parts, so /media/cdromx falls to /. A trailing slash is
    // dropped, the mount point itself maps to an empty catalogue path, and DiskPathOf turns each
    // result back into the cleaned disk path.
    for (const Case& c : cases) {
        const std::optional<PathOnDrive> found = DriveOfPath(table_, c.path);
        ASSERT_TRUE(found) << c.path;
        EXPECT_EQ(found->drive.mountPoint, c.mountPoint) << c.path;
        EXPECT_EQ(found->cataloguePath, c.cataloguePath) << c.path;
        EXPECT_EQ(DiskPathOf(QFile::encodeName(found->drive.mountPoint), found->cataloguePath),
                  QDir::cleanPath(c.path).toUtf8());
    }
    // A relative path, or a table with no mounts, has no drive.
    EXPECT_FALSE(DriveOfPath(table_, "relative/path"));
    EXPECT_FALSE(DriveOfPath(test::FakeVolumeTable(), "/media"));
}

// The catalogue path of a folder is the form the scan stores, escapes and all.
TEST_F(FakeDrivesTest, CataloguePathsOfOddFolderNamesAreTheStoredForm) {
    const std::optional<PathOnDrive> found = DriveOfPath(table_, "/media/cd/AC\\DC/Caf\xE9");
    ASSERT_TRUE(found);
    // The backslash inside a name and the byte that is not UTF-8 are written as % and two hex
    // digits, so they are not taken for separators.
    EXPECT_EQ(found->cataloguePath, "\\AC%5CDC\\Caf%E9");
    EXPECT_EQ(DiskPathOf("/media/cd", found->cataloguePath), "/media/cd/AC\\DC/Caf\xE9");
}

TEST(DeviceLinksTest, LinkNamesWithUdevEscapes) {
    QTemporaryDir links;
    QFile device(links.filePath("sdz1"));
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    QFile other(links.filePath("sdz2"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ASSERT_TRUE(QFile::link(links.filePath("sdz2"), links.filePath("Other")));
    // udev escapes each byte as \x and two hex digits. The two escapes of the ä decode to one
    // character, and \x2f gives a slash inside the name.
    ASSERT_TRUE(QFile::link(links.filePath("sdz1"), links.filePath("My\\x20Disc\\x2f\\xc3\\xa4")));
    EXPECT_EQ(FindDeviceLinkName(links.path(), links.filePath("sdz1")), "My Disc/ä");
    // A device that no link points to yields an empty name.
    EXPECT_EQ(FindDeviceLinkName(links.path(), links.filePath("sdz9")), "");
}

TEST(SystemVolumesTest, EveryPathHasADriveAndTheRootIsListed) {
    const SystemVolumeTable table;
    const std::vector<Mount> drives = DriveList(table);
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front().mountPoint, "/");
    EXPECT_TRUE(table.ReadVolumeInformation(drives.front()));
    const std::optional<DiskSpace> space = table.ReadDiskSpace(drives.front());
    ASSERT_TRUE(space);
    EXPECT_GT(space->total, 0);
    EXPECT_LE(space->free, space->total);

    QTemporaryDir dir;
    // A temporary folder resolves to a drive even when it lies on tmpfs.
    EXPECT_TRUE(DriveOfPath(table, QFile::encodeName(dir.path())));
    EXPECT_FALSE(table.ReadVolumeInformation({"/velmora-no-such-mount", "/dev/sdz9", "ext4"}));
    EXPECT_EQ(VolumeLabel(table, {"/velmora-no-such-mount", "/dev/sdz9", "ext4"}), "NO DISC");
}

}  // namespace
}  // namespace velmora
