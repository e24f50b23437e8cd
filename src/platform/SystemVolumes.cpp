/*
 * Lists the mounted volumes of this machine and reports a mount's label, serial and disk space.
 * ReadVolumeInformation asks libblkid for the label and UUID and falls back to the udev link names
 * when probing fails. Empty results then go to the fallbacks in VolumeIdentity.
 */
#include "platform/SystemVolumes.h"

#include "platform/MountInfo.h"
#include "platform/VolumeIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <blkid.h>
#include <cctype>
#include <unistd.h>

namespace velmora {
namespace {

struct FileSystemIds {
    QString label;
    QString uuid;
};

// Label and UUID straight from the device's superblock; none without permission to read it.
std::optional<FileSystemIds> ProbeDevice(const QString& device) {
    blkid_probe probe = blkid_new_probe_from_filename(QFile::encodeName(device).constData());
    if (!probe) return std::nullopt;
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID);
    std::optional<FileSystemIds> ids;
    // Only a probe that found exactly one file system (return 0) yields ids. A label or UUID that
    // the superblock lacks stays empty.
    if (blkid_do_safeprobe(probe) == 0) {
        ids.emplace();
        const char* value = nullptr;
        if (blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0)
            ids->label = QString::fromUtf8(value);
        if (blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0)
            ids->uuid = QString::fromUtf8(value);
    }
    blkid_free_probe(probe);
    return ids;
}

FileSystemIds LookUpDevice(const QString& device) {
    // Sources outside /dev, such as network shares or virtual file systems, have no device to
    // probe and get empty ids.
    if (!device.startsWith(QLatin1String("/dev/"))) return {};
    if (std::optional<FileSystemIds> probed = ProbeDevice(device)) return *probed;
    // Without read access to the device, the udev links under /dev/disk still give its label and
    // UUID.
    return {FindDeviceLinkName(QStringLiteral("/dev/disk/by-label"), device),
            FindDeviceLinkName(QStringLiteral("/dev/disk/by-uuid"), device)};
}

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// udev writes bytes that may not stand in a link name as "\xHH".
QString DecodeUdevEscapes(const QString& name) {
    const QByteArray bytes = QFile::encodeName(name);
    QByteArray decoded;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Needs four bytes from i. For example, "My\x20Disk" decodes to "My Disk", and a backslash
        // without two hex digits after "x" is kept as it is.
        if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x' && IsHexDigit(bytes[i + 2]) &&
            IsHexDigit(bytes[i + 3])) {
            decoded += char(bytes.mid(i + 2, 2).toUInt(nullptr, 16));
            i += 3;
        } else {
            decoded += bytes[i];
        }
    }
    return QFile::decodeName(decoded);
}

}  // namespace

QString FindDeviceLinkName(const QString& linkFolder, const QString& device) {
    // Links are compared by where they lead, so a by-uuid link to ../../sda1 matches "/dev/sda1".
    // A device that does not exist gives an empty target and no match.
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty()) return {};
    const QDir folder(linkFolder);
    // QDir::System is included because the links lead to device nodes, which count as system files
    // rather than plain files.
    for (const QString& name : folder.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (QFileInfo(folder.filePath(name)).canonicalFilePath() == target) return DecodeUdevEscapes(name);
    }
    return {};
}

std::vector<Mount> SystemVolumeTable::Mounts() const { return ReadMountInfo(); }

std::optional<VolumeInformation> SystemVolumeTable::ReadVolumeInformation(const Mount& drive) const {
    // A mount point the user cannot list, or one that is not a folder, has no volume information.
    if (::access(QFile::encodeName(drive.mountPoint).constData(), R_OK | X_OK) != 0 ||
        !QFileInfo(drive.mountPoint).isDir()) {
        return std::nullopt;
    }
    const FileSystemIds ids = LookUpDevice(drive.source);
    // The third value records that the label was derived from the mount point.
    return VolumeInformation{ids.label.isEmpty() ? LabelFromMountPoint(drive.mountPoint) : ids.label,
                             ids.uuid.isEmpty() ? SerialWithoutUuid(drive) : SerialFromUuid(ids.uuid),
                             ids.label.isEmpty()};
}

std::optional<DiskSpace> SystemVolumeTable::ReadDiskSpace(const Mount& drive) const {
    const QStorageInfo storage(drive.mountPoint);
    if (!storage.isValid() || !storage.isReady()) return std::nullopt;
    // Used space is total minus free, not minus available; available space may be smaller than
    // free space, e.g. through quotas or reserved blocks.
    return DiskSpace{storage.bytesTotal(), storage.bytesAvailable(), storage.bytesTotal() - storage.bytesFree()};
}

}  // namespace velmora
