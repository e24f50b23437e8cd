#pragma once

// Which catalogued volumes are on drives mounted now. A volume is known by its serial number (N6)
// and the label its drive had when it was scanned, as its kept scan state tells (the volume's name
// may hold a label the user gave it); without a kept state, by the label part of its name. A drive
// carries the volume when both match (labels compared case-insensitively) and the volume's folder
// is there. A volume with serial number 0 (merged volumes) or without a label is not matched on
// the other field alone: it is said to be unknown instead. Two volumes scanned from folders of one
// drive are both found on it.

#include "core/CollectionTree.h"
#include "platform/Volumes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace velmora {

enum class DriveState {
    kMounted,
    kOffline,        // no drive carries it
    kFolderMissing,  // its drive is mounted, its folder is not there
    kNoSerial,       // serial number 0: the drive cannot be told
    kNoLabel,        // no label: the drive cannot be told
};

struct VolumeDrive {
    Position volume = kNoPosition;
    QString label;
    std::int32_t serial = 0;
    DriveState state = DriveState::kOffline;
    QString mountPoint;  // kMounted, kFolderMissing: the drive's mount point
    QByteArray source;   // kMounted, kFolderMissing: the volume's folder on it
};

// Every volume of the tree in collection order; collectionFile finds the kept scan states (none
// for an unsaved collection).
std::vector<VolumeDrive> FindVolumeDrives(const CollectionTree& tree, const VolumeTable& volumes,
                                          const QString& collectionFile);

// "/media/disc", "offline", "no serial number", "no label" or "folder missing: PATH", for the
// command line.
QString DriveStateText(const VolumeDrive& drive);
// The same from the message table, for the windows.
QString DriveStateCaption(const VolumeDrive& drive);

}  // namespace velmora
