#pragma once

// Whether the drive that carries a catalogued volume is mounted now, and where: a volume is
// found, as Play finds it, on the first drive whose serial number is the volume's. Every drive
// is read once, whatever the number of volumes asked about.

#include "core/CollectionTree.h"
#include "platform/Volumes.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class VolumeMounts {
public:
    VolumeMounts(const CollectionTree& tree, const VolumeTable& volumes);
    // The disk path of the volume's source folder; none while its drive is not mounted.
    std::optional<QByteArray> Where(Position volume) const;

private:
    const CollectionTree& tree_;
    std::vector<std::pair<std::int32_t, QByteArray>> drives_;  // serial, mount point
};

}  // namespace velmora
