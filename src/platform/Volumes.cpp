#include "platform/Volumes.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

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

bool IsBelow(const QString& path, const QString& mountPoint) {
    if (mountPoint == u'/') return true;
    return path.startsWith(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == u'/');
}

QString ResolvedPath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

std::vector<Mount> DriveList(const VolumeTable& table) {
    std::vector<Mount> drives;
    for (const Mount& mount : table.Mounts()) {
        // A later mount on the same mount point hides the earlier one.
        std::erase_if(drives, [&](const Mount& drive) { return drive.mountPoint == mount.mountPoint; });
        if (mount.mountPoint == u'/' || !IsPseudoFileSystem(mount.fileSystem)) drives.push_back(mount);
    }
    std::sort(drives.begin(), drives.end(),
              [](const Mount& a, const Mount& b) { return a.mountPoint < b.mountPoint; });
    return drives;
}

std::optional<PathOnDrive> DriveOfPath(const VolumeTable& table, const QString& path) {
    if (QDir::isRelativePath(path)) return std::nullopt;
    const QString resolved = ResolvedPath(path);
    std::optional<Mount> best;
    for (const Mount& mount : table.Mounts()) {
        if (IsBelow(resolved, mount.mountPoint) &&
            (!best || mount.mountPoint.size() >= best->mountPoint.size())) {
            best = mount;
        }
    }
    if (!best) return std::nullopt;
    QString cataloguePath = CataloguePath(best->mountPoint, resolved);
    return PathOnDrive{std::move(*best), std::move(cataloguePath)};
}

QString CataloguePath(const QString& mountPoint, const QString& path) {
    const QString below = QDir::cleanPath(path).mid(mountPoint == u'/' ? 0 : mountPoint.size());
    return below == u'/' ? QString() : QString(below).replace(u'/', u'\\');
}

QString DiskPath(const QString& mountPoint, const QString& cataloguePath) {
    return QDir::cleanPath(mountPoint + u'/' + QString(cataloguePath).replace(u'\\', u'/'));
}

bool IsCdRom(const Mount& drive) {
    return drive.fileSystem == QLatin1String("iso9660") || drive.fileSystem == QLatin1String("udf") ||
           drive.source.startsWith(QLatin1String("/dev/sr"));
}

QString VolumeLabel(const VolumeTable& table, const Mount& drive) {
    const std::optional<VolumeInformation> volume = table.ReadVolumeInformation(drive);
    return volume ? volume->label : QString::fromLatin1(kNoDiscLabel);
}

}  // namespace velmora
