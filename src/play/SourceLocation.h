#pragma once

// Turns collection nodes into the paths of their files on the drives that are present: each
// node's volume is found by its serial number (or, for serial 0, by its label, case ignored) on
// the first drive that carries it, the mounts a scan takes sources from (a tmpfs) after the
// drives; a volume or folder gives every file below it in collection order.

#include "core/CollectionTree.h"
#include "platform/Volumes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

// Why location failed: the item is missing on its drive (missingPath set), or no drive carries
// the volume of any node (label and serial of the last node tried).
struct LocationError {
    QByteArray missingPath;
    QString volumeLabel;
    std::int32_t volumeSerial = 0;

    // Message 158 + ": " + the path; or message 158, then the label line (message 159) and, for a
    // serial other than 0, the serial line (message 160, upper-case hex), joined by CR LF.
    QString Text() const;
};

struct LocatedSources {
    std::vector<QByteArray> paths;  // absolute disk paths, in the file system's own bytes
    std::optional<LocationError> error;
};

// Each drive's volume is read once per call, whatever the number of nodes.
LocatedSources LocateSources(const CollectionTree& tree, const std::vector<Position>& nodes,
                             const VolumeTable& volumes);

}  // namespace velmora
