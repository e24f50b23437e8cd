/*
 * Reads every drive once at construction, keeping the serial number and encoded mount point of
 * each one whose volume information can be read. Where looks up a catalogued volume's serial in
 * that list and joins the matching mount point with the volume's path part.
 */
#include "search/VolumeMounts.h"

#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "platform/CatalogueNames.h"

#include <QFile>

namespace velmora {

VolumeMounts::VolumeMounts(const CollectionTree& tree, const VolumeTable& volumes) : tree_(tree) {
    for (const Mount& drive : DriveList(volumes)) {
        // A drive whose volume information cannot be read is left out, so no volume is ever found
        // on it.
        if (const std::optional<VolumeInformation> volume = volumes.ReadVolumeInformation(drive))
            drives_.emplace_back(volume->serial, QFile::encodeName(drive.mountPoint));
    }
}

std::optional<QByteArray> VolumeMounts::Where(Position volume) const {
    const std::string_view text = tree_.Text(volume);
    RecordNumberFields numbers{};
    RecordNumbers(text, numbers);
    for (const auto& [serial, mountPoint] : drives_) {
        // The first drive whose serial equals field 5 of the record numbers wins; any later drive
        // with the same serial is never reached.
        if (serial == numbers[5]) return DiskPathOf(mountPoint, VolumePathPart(RecordName(text)));
    }
    return std::nullopt;
}

}  // namespace velmora
