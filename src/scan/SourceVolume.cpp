/*
 * Finds the drive a source lies on and matches it against the collection's volumes.
 * ReadSourceVolume resolves the source to its drive and catalogue path and reads that drive's
 * volume information. VolumeNameOf and VolumesOfSource use that result, either to name a new
 * volume or to find the volumes already scanned from the source.
 */
#include "scan/SourceVolume.h"

#include "core/DerivedValues.h"
#include "core/RecordCodec.h"

#include <unistd.h>

namespace velmora {

std::optional<SourceVolume> ReadSourceVolume(const VolumeTable& table, const QByteArray& source) {
    std::optional<PathOnDrive> found = DriveOfPath(table, source);
    // The resolved path must still exist on disk. A source that DriveOfPath places on a drive, but
    // that access() cannot find, gives no result.
    if (!found || ::access(found->path.constData(), F_OK) != 0) return std::nullopt;
    std::optional<VolumeInformation> volume = table.ReadVolumeInformation(found->drive);
    if (!volume) return std::nullopt;
    return SourceVolume{std::move(found->path), std::move(found->drive), std::move(*volume),
                        std::move(found->cataloguePath)};
}

std::string VolumeNameOf(const SourceVolume& source, const QString& customName) {
    const QString label =
        customName.isEmpty() ? QString(source.volume.label).replace(u'\\', u' ') : customName;
    return label.toStdString() + source.pathPart;
}

std::vector<Position> VolumesOfSource(const CollectionTree& tree, const SourceVolume& source) {
    std::vector<Position> volumes;
    const std::string_view pathPart = VolumePathPart(source.pathPart);
    for (Position volume = tree.FirstChild(0); volume != kNoPosition; volume = tree.NextSibling(volume)) {
        const std::string_view text = tree.Text(volume);
        RecordNumberFields numbers{};
        RecordNumbers(text, numbers);
        // Field 5 of a volume record is its serial number. Both it and the path part must match,
        // so two folders scanned from one drive stay separate volumes.
        if (numbers[5] == source.volume.serial && VolumePathPart(RecordName(text)) == pathPart) {
            volumes.push_back(volume);
        }
    }
    return volumes;
}

QString CustomVolumeName(const QString& typed) {
    return typed.contains(u'\\') ? QString(typed).replace(u'\\', u' ').trimmed() : typed;
}

}  // namespace velmora
