#pragma once

// The volume table of this computer: mounts from /proc/self/mountinfo, labels and UUIDs from
// libblkid, or from the links in /dev/disk/by-label and /dev/disk/by-uuid when the device cannot
// be probed (no permission to read it).

#include "platform/Volumes.h"

#include <QString>

namespace velmora {

class SystemVolumeTable final : public VolumeTable {
public:
    std::vector<Mount> Mounts() const override;
    std::optional<VolumeInformation> ReadVolumeInformation(const Mount& drive) const override;
    std::optional<DiskSpace> ReadDiskSpace(const Mount& drive) const override;
};

// The name of the link in linkFolder (a /dev/disk/by-* folder) that points to device, with udev's
// "\xHH" escapes decoded; empty when there is none.
QString FindDeviceLinkName(const QString& linkFolder, const QString& device);

}  // namespace velmora
