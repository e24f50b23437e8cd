/*
 * Turns the system's mount table into drive lists and finds the mount a path lies on.
 * VisibleMounts keeps only the last mount on each mount point. DriveList filters that list down to
 * real file systems, while SourceDriveList reorders it with real file systems first.
 * ReadableDrives then reads each volume once. DriveOfPath resolves the path through realpath, or
 * only cleans it when it does not exist, and picks the mount whose mount point is the longest
 * prefix.
 */
#include "platform/Volumes.h"

#include "platform/CatalogueNames.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace velmora {
namespace {

// Kernel and memory file systems that hold no user's files.
constexpr std::array<const char*, 22> kPseudoFileSystems = {
    "proc",    "sysfs",    "devtmpfs",   "tmpfs",     "cgroup",     "cgroup2",  "devpts", "mqueue",
    "debugfs", "tracefs",  "securityfs", "pstore",    "bpf",        "fusectl",  "configfs", "autofs",
    "squashfs", "nsfs",    "binfmt_misc", "hugetlbfs", "rpc_pipefs", "efivarfs"};

bool IsPseudoFileSystem(const QString& fileSystem) {
    return std::any_of(kPseudoFileSystems.begin(), kPseudoFileSystems.end(),
                       [&](const char* name) { return fileSystem == QLatin1String(name); });
}

// The root mount counts as a drive even when its file system is in the pseudo list.
bool IsDrive(const Mount& mount) { return mount.mountPoint == u'/' || !IsPseudoFileSystem(mount.fileSystem); }

// Every mount that is not hidden by a later one on the same mount point, sorted by mount point.
std::vector<Mount> VisibleMounts(const VolumeTable& table) {
    std::vector<Mount> mounts;
    for (const Mount& mount : table.Mounts()) {
        // A later mount on a mount point hides earlier ones, so each earlier entry is erased
        // before appending. For example, tmpfs and then ext4 on /mnt leaves only ext4.
        std::erase_if(mounts, [&](const Mount& earlier) { return earlier.mountPoint == mount.mountPoint; });
        mounts.push_back(mount);
    }
    std::sort(mounts.begin(), mounts.end(),
              [](const Mount& a, const Mount& b) { return a.mountPoint < b.mountPoint; });
    return mounts;
}

bool IsBelow(const QByteArray& path, const QByteArray& mountPoint) {
    // Root is a prefix of every absolute path; the test below would reject it, since the character
    // after "/" is rarely another "/".
    if (mountPoint == "/") return true;
    // Requiring the end of the path or a "/" after the prefix keeps "/mnt/disk" from matching
    // "/mnt/disk2/a".
    return path.startsWith(mountPoint) && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// An absolute path without "." and ".." components, empty components or a trailing slash.
QByteArray CleanPath(const QByteArray& path) {
    QList<QByteArray> components;
    for (const QByteArray& component : path.split('/')) {
        // A ".." at the root is dropped, so "/../a/./b//" cleans to "/a/b".
        if (component == "..") {
            if (!components.isEmpty()) components.removeLast();
        } else if (!component.isEmpty() && component != ".") {
            components.append(component);
        }
    }
    // With no components left, the result is "/".
    return '/' + components.join('/');
}

// The absolute path with its links resolved; an absolute path that does not exist, only cleaned;
// empty for a relative path that does not exist.
QByteArray ResolvedPath(const QByteArray& path) {
    // realpath with a null buffer allocates its result with malloc, so the unique_ptr frees it
    // with std::free. A null result means the path cannot be resolved.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.constData(), nullptr),
                                                               &std::free);
    if (resolved) return QByteArray(resolved.get());
    return path.startsWith('/') ? CleanPath(path) : QByteArray();
}

}  // namespace

std::vector<Mount> DriveList(const VolumeTable& table) {
    std::vector<Mount> drives = VisibleMounts(table);
    std::erase_if(drives, [](const Mount& mount) { return !IsDrive(mount); });
    return drives;
}

std::vector<Mount> SourceDriveList(const VolumeTable& table) {
    std::vector<Mount> drives = VisibleMounts(table);
    // stable_partition keeps the mount-point order inside each group: drives sorted, then the
    // left-out mounts sorted.
    std::stable_partition(drives.begin(), drives.end(), IsDrive);
    return drives;
}

std::vector<ReadableDrive> ReadableDrives(const VolumeTable& table) {
    std::vector<ReadableDrive> drives;
    for (Mount& mount : SourceDriveList(table)) {
        // A mount whose volume cannot be read is dropped here, and each volume is read only once.
        if (std::optional<VolumeInformation> volume = table.ReadVolumeInformation(mount))
            drives.push_back({std::move(mount), std::move(*volume)});
    }
    return drives;
}

std::optional<PathOnDrive> DriveOfPath(const VolumeTable& table, const QByteArray& path) {
    const QByteArray resolved = ResolvedPath(path);
    if (resolved.isEmpty()) return std::nullopt;
    std::optional<Mount> best;
    QByteArray bestMountPoint;
    // This reads the full table, not VisibleMounts. With ">=", the later of two equal mount points
    // wins, which is the visible one in mount order.
    for (const Mount& mount : table.Mounts()) {
        const QByteArray mountPoint = QFile::encodeName(mount.mountPoint);
        // For "/media/u/DISC/a.flac" against "/" and "/media/u/DISC", the longer second mount
        // point wins.
        if (IsBelow(resolved, mountPoint) && (!best || mountPoint.size() >= bestMountPoint.size())) {
            best = mount;
            bestMountPoint = mountPoint;
        }
    }
    // Reached when no mount point is a prefix of the resolved path.
    if (!best) return std::nullopt;
    std::string cataloguePath = CataloguePathOf(bestMountPoint.toStdString(), resolved.toStdString());
    return PathOnDrive{resolved, std::move(*best), std::move(cataloguePath)};
}

bool IsCdRom(const Mount& drive) {
    // A source under /dev/sr counts as a CD-ROM whatever file system it reports.
    return drive.fileSystem == QLatin1String("iso9660") || drive.fileSystem == QLatin1String("udf") ||
           drive.source.startsWith(QLatin1String("/dev/sr"));
}

QString VolumeLabel(const VolumeTable& table, const Mount& drive) {
    const std::optional<VolumeInformation> volume = table.ReadVolumeInformation(drive);
    return volume ? volume->label : QString::fromLatin1(kNoDiscLabel);
}

}  // namespace velmora
