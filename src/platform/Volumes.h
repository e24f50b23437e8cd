#pragma once

// Drives and volumes. A drive is a mounted file system; its root is the mount point. Catalogue
// paths name a place on a drive as "\" + the components below the mount point joined by "\"
// (CatalogueNames.h translates between them and disk paths). Everything reads the system
// through VolumeTable, so tests can hand in a table of their own.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct Mount {
    QString mountPoint;  // "/media/user/DISC"
    QString source;      // "/dev/sr0", "server:/export", "tmpfs"
    QString fileSystem;  // "ext4", "iso9660", "nfs4"
};

struct VolumeInformation {
    QString label;
    std::int32_t serial = 0;
    // The file system has no label of its own: label is the mount point's last component, which
    // does not tell the medium.
    bool labelFromMountPoint = false;

    // The label that tells the medium: empty when it has none.
    QString OwnLabel() const { return labelFromMountPoint ? QString() : label; }
};

struct DiskSpace {
    std::int64_t total = 0;
    std::int64_t free = 0;  // available to this user
    std::int64_t used = 0;  // total less what is free for everyone (blocks reserved for root count as free)
};

class VolumeTable {
public:
    virtual ~VolumeTable() = default;
    // Every mount in mount order, pseudo file systems included.
    virtual std::vector<Mount> Mounts() const = 0;
    // Label and serial number; none when the mount point no longer exists or cannot be read.
    virtual std::optional<VolumeInformation> ReadVolumeInformation(const Mount& drive) const = 0;
    virtual std::optional<DiskSpace> ReadDiskSpace(const Mount& drive) const = 0;
};

// The label shown for a drive whose volume cannot be read.
inline constexpr char kNoDiscLabel[] = "NO DISC";

// The drives: every mount of a real file system (pseudo and memory file systems left out, but
// whatever is mounted at "/" always stays), the visible one of mounts stacked on one mount point,
// sorted by mount point.
std::vector<Mount> DriveList(const VolumeTable& table);
// Every mount a scanned source may lie on: the drive list, then the mounts it leaves out (a folder
// on a tmpfs is a valid source), each group sorted by mount point.
std::vector<Mount> SourceDriveList(const VolumeTable& table);

struct ReadableDrive {
    Mount mount;
    VolumeInformation volume;
};
// The mounts of SourceDriveList whose volume can be read, in that order, each read once.
std::vector<ReadableDrive> ReadableDrives(const VolumeTable& table);

struct PathOnDrive {
    QByteArray path;  // with its links resolved; a path that does not exist, only cleaned
    Mount drive;
    // "\Music\Rock" as the catalogue stores it (CataloguePathOf); empty for the mount point itself.
    std::string cataloguePath;
};
// The drive holding path, given in the file system's bytes (symbolic links resolved first): the
// mount, of any kind, whose mount point is the longest prefix of the path. None only for a
// relative path that does not exist or an empty table.
std::optional<PathOnDrive> DriveOfPath(const VolumeTable& table, const QByteArray& path);

bool IsCdRom(const Mount& drive);
// The volume label, or "NO DISC" when the volume cannot be read.
QString VolumeLabel(const VolumeTable& table, const Mount& drive);

}  // namespace velmora
