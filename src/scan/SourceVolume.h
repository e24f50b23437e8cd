#pragma once

// The volume a source lies on and the name a scan gives it: the volume label (or the name the
// user typed), followed for a folder source by its catalogue path, "\Music\Rock".

#include "core/CollectionTree.h"
#include "platform/Volumes.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct SourceVolume {
    QByteArray path;  // the source with symbolic links resolved, as the file system spells it
    Mount drive;
    VolumeInformation volume;
    std::string pathPart;  // "\Music\Rock"; empty when the source is the drive's mount point
};

// None when the source does not exist or the volume information of its drive cannot be read.
std::optional<SourceVolume> ReadSourceVolume(const VolumeTable& table, const QByteArray& source);

// The label, or customName when that is not empty, followed by the path part. A backslash in a
// label becomes a blank: the name's first backslash must begin the path part.
std::string VolumeNameOf(const SourceVolume& source, const QString& customName);

// The volumes of the tree scanned from this source, in collection order: their serial number
// (N6) is the volume's, and their path part is the source's, byte for byte as the file system
// tells names apart ("Rock" and "ROCK" are two folders).
std::vector<Position> VolumesOfSource(const CollectionTree& tree, const SourceVolume& source);

// A typed volume name as the catalogue takes it: when it holds a backslash, every backslash
// becomes a blank and the result is trimmed; otherwise it stays as typed.
QString CustomVolumeName(const QString& typed);

}  // namespace velmora
