// The real volume table against a real file system: a small ext4 image with a known label and
// UUID, loop-mounted read-only at two mount points. Needs root; skipped otherwise.
#include "platform/SystemVolumes.h"
#include "platform/Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velmora {
namespace {

constexpr char kLabel[] = "Velmora Test";
constexpr char kUuid[] = "f2345678-9abc-def0-1234-56789abcdef0";
constexpr std::int32_t kSerial = -231451016;  // 0xF2345678 as a signed number

// Runs a program without a shell; the error text is empty on success.
QString Run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return program + ": " + process.errorString();
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return program + " " + arguments.join(' ') + ": " +
               QString::fromUtf8(process.readAllStandardError()).trimmed();
    }
    return {};
}

// An ext4 image holding Music/Rock/a.mp3, attached to a loop device and mounted at each mount
// point; everything is unmounted and detached again on destruction, whatever failed.
class LoopDisc {
public:
    LoopDisc(const QTemporaryDir& dir, const QStringList& mountPoints) {
        const QString content = dir.filePath("content");
        const QString image = dir.filePath("disc.img");
        QDir().mkpath(content + "/Music/Rock");
        QFile song(content + "/Music/Rock/a.mp3");
        QFile imageFile(image);
        if (!song.open(QIODevice::WriteOnly) || !imageFile.open(QIODevice::WriteOnly) ||
            !imageFile.resize(8 << 20)) {
            error_ = "cannot create the image files in " + dir.path();
            return;
        }
        imageFile.close();
        error_ = Run("mkfs.ext4", {"-q", "-F", "-L", kLabel, "-U", kUuid, "-d", content, image});
        if (error_.isEmpty()) error_ = Run("losetup", {"--find", "--show", "--read-only", image}, &device_);
        for (const QString& mountPoint : mountPoints) {
            if (!error_.isEmpty()) return;
            QDir().mkpath(mountPoint);
            error_ = Run("mount", {"-o", "ro", "-t", "ext4", device_, mountPoint});
            if (error_.isEmpty()) mounted_.prepend(mountPoint);
        }
    }
    ~LoopDisc() {
        for (const QString& mountPoint : mounted_) Run("umount", {mountPoint});
        if (!device_.isEmpty()) Run("losetup", {"--detach", device_});
    }
    LoopDisc(const LoopDisc&) = delete;
    LoopDisc& operator=(const LoopDisc&) = delete;

    const QString& Error() const { return error_; }
    const QString& Device() const { return device_; }

private:
    QString error_;
    QString device_;
    QStringList mounted_;
};

TEST(LoopMountTest, LabelSerialDriveAndCataloguePathOfARealFileSystem) {
    if (::geteuid() != 0) GTEST_SKIP() << "loop mounts need root";
    for (const char* tool : {"mkfs.ext4", "losetup", "mount", "umount"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    }
    QTemporaryDir dir;
    const QString first = dir.filePath("disc one");  // a blank, escaped as \040 in mountinfo
    const QString second = dir.filePath("second");
    const LoopDisc disc(dir, {first, second});
    if (!disc.Error().isEmpty())
        GTEST_SKIP() << "loop mounts do not work here: " << disc.Error().toStdString();

    const SystemVolumeTable table;
    std::vector<QString> listed;
    for (const Mount& drive : DriveList(table)) listed.push_back(drive.mountPoint);
    EXPECT_NE(std::find(listed.begin(), listed.end(), first), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), second), listed.end());

    for (const QString& mountPoint : {first, second}) {
        SCOPED_TRACE(mountPoint.toStdString());
        const std::optional<PathOnDrive> found = DriveOfPath(table, mountPoint + "/Music/Rock");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->drive.mountPoint, mountPoint);
        EXPECT_EQ(found->drive.source, disc.Device());
        EXPECT_EQ(found->drive.fileSystem, "ext4");
        EXPECT_FALSE(IsCdRom(found->drive));
        EXPECT_EQ(found->cataloguePath, "\\Music\\Rock");
        EXPECT_TRUE(QFileInfo::exists(DiskPath(mountPoint, "\\Music\\Rock\\a.mp3")));

        const std::optional<VolumeInformation> volume = table.ReadVolumeInformation(found->drive);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->label, kLabel);
        EXPECT_EQ(volume->serial, kSerial);
        const std::optional<DiskSpace> space = table.ReadDiskSpace(found->drive);
        ASSERT_TRUE(space);
        EXPECT_GT(space->total, 4 << 20);
        EXPECT_LE(space->total, 8 << 20);
        EXPECT_LT(space->free, space->total);
    }

    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(first + "/Music", link));
    const std::optional<PathOnDrive> throughLink = DriveOfPath(table, link + "/Rock");
    ASSERT_TRUE(throughLink);
    EXPECT_EQ(throughLink->drive.mountPoint, first);
    EXPECT_EQ(throughLink->cataloguePath, "\\Music\\Rock");
}

}  // namespace
}  // namespace velmora
