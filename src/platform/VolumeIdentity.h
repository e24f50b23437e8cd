#pragma once

// How a mounted file system gets its label and its signed 32-bit serial number. The serial comes
// from the file system's UUID, so one medium keeps its serial wherever it is mounted.

#include "platform/Volumes.h"

#include <QString>

#include <cstdint>

namespace velmora {

// "XXXX-XXXX" (FAT, exFAT) is that hex number; 16 hex digits (NTFS) give their low 32 bits; any
// other UUID gives its first 8 hex digits.
std::int32_t SerialFromUuid(const QString& uuid);
// Whether a mount source names a network share ("server:/export", "//server/share").
bool IsNetworkShare(const QString& source);
// For a file system without a UUID: the CRC-32 of a network share's source ("server:/export",
// "//server/share"), else of the source and the mount point together.
std::int32_t SerialWithoutUuid(const Mount& mount);
// The label of a file system that has none: the last component of the mount point, the host
// name for "/".
QString LabelFromMountPoint(const QString& mountPoint);

}  // namespace velmora
