#pragma once

// What a cover prints of a disc: the folders at its root, its label (or the name the collection
// gives it) and the line with the date and the used space.

#include "core/CollectionTree.h"
#include "platform/Volumes.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

// The folders at the root of the mount point as a scan lists them: sorted the way the scan sorts,
// hidden (dot) folders left out. Empty when it cannot be read.
std::vector<QString> CoverFolders(const QString& mountPoint);

// The label along the spines: the custom text when it is on; otherwise the name of the last
// collection volume that carries the disc's serial number and was scanned from the disc's root
// (no "\" in its name), or else the disc's own label; empty when the disc cannot be read.
QString SpineLabel(const CollectionTree& tree, const std::optional<VolumeInformation>& disc, bool customLabel,
                   const QString& customText);

// The date as day, month and four-digit year joined by the locale's date separator, and the used
// space in megabytes; joined by ",   " when both are on. Empty when neither is on, or only the
// size and it is unknown.
QString DateSizeLine(const QDate& today, std::optional<std::int64_t> usedBytes, bool addDate, bool addSize);

}  // namespace velmora
