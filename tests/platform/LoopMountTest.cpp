// The real volume table against a real file system: a small ext4 image with a known label and
// UUID, loop-mounted read-only at two mount points. Needs root; skipped otherwise.
#include "platform/SystemVolumes.h"
#include "platform/CatalogueNames.h"
#include "platform/Volumes.h"
#include "support/LoopDisc.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(LoopMountTest, LabelSerialDriveAndCataloguePathOfARealFileSystem) {
    QTemporaryDir dir;
    const QString first = dir.filePath("disc one");  // a blank, escaped as \040 in mountinfo
    const QString second = dir.filePath("second");
    // The disc is mounted at both points. A non-empty Error means the setup failed, and the test
    // is skipped.
    const test::LoopDisc disc(dir, {first, second});
    if (!disc.Error().isEmpty())
        GTEST_SKIP() << "loop mounts do not work here: " << disc.Error().toStdString();

    const SystemVolumeTable table;
    std::vector<QString> listed;
    for (const Mount& drive : DriveList(table)) listed.push_back(drive.mountPoint);
    // Finding the exact blank-containing path shows that the table decodes the mountinfo escape.
    EXPECT_NE(std::find(listed.begin(), listed.end(), first), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), second), listed.end());

    for (const QString& mountPoint : {first, second}) {
        SCOPED_TRACE(mountPoint.toStdString());
        // The path lies below the mount point. cataloguePath is the remainder seen from the root
        // of the file system.
        const std::optional<PathOnDrive> found = DriveOfPath(table, QFile::encodeName(mountPoint + "/Music/Rock"));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->drive.mountPoint, mountPoint);
        EXPECT_EQ(found->drive.source, disc.Device());
        EXPECT_EQ(found->drive.fileSystem, "ext4");
        EXPECT_FALSE(IsCdRom(found->drive));
        EXPECT_EQ(found->cataloguePath, "\\Music\\Rock");
        // Mapping the catalogue path back under the mount point must lead to a file that exists in
        // the image.
        EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(DiskPathOf(QFile::encodeName(mountPoint), "\\Music\\Rock\\a.mp3"))));

        const std::optional<VolumeInformation> volume = table.ReadVolumeInformation(found->drive);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->label, test::LoopDisc::kLabel);
        EXPECT_EQ(volume->serial, test::LoopDisc::kSerial);
        const std::optional<DiskSpace> space = table.ReadDiskSpace(found->drive);
        ASSERT_TRUE(space);
        // The image holds between 4 MiB (4 << 20 bytes) and 8 MiB, and some of that space is in
        // use.
        EXPECT_GT(space->total, 4 << 20);
        EXPECT_LE(space->total, 8 << 20);
        EXPECT_LT(space->free, space->total);
    }

    const QString link = dir.filePath("link");
    // The link lives outside the mount. A path through it must still resolve to the first mount
    // point and the same catalogue path.
    ASSERT_TRUE(QFile::link(first + "/Music", link));
    const std::optional<PathOnDrive> throughLink = DriveOfPath(table, QFile::encodeName(link + "/Rock"));
    ASSERT_TRUE(throughLink);
    EXPECT_EQ(throughLink->drive.mountPoint, first);
    EXPECT_EQ(throughLink->cataloguePath, "\\Music\\Rock");
}

}  // namespace
}  // namespace velmora
