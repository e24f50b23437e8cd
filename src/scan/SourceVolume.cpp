#include "scan/SourceVolume.h"

#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "platform/CatalogueNames.h"
#include "platform/Text.h"

#include <QFile>

#include <cstdlib>
#include <memory>

namespace velmora {
namespace {

QByteArray ResolvedPath(const QByteArray& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.constData(), nullptr),
                                                               &std::free);
    return resolved ? QByteArray(resolved.get()) : QByteArray();
}

}  // namespace

std::optional<SourceVolume> ReadSourceVolume(const VolumeTable& table, const QByteArray& source) {
    const QByteArray path = ResolvedPath(source);
    if (path.isEmpty()) return std::nullopt;
    std::optional<PathOnDrive> found = DriveOfPath(table, QFile::decodeName(path));
    if (!found) return std::nullopt;
    std::optional<VolumeInformation> volume = table.ReadVolumeInformation(found->drive);
    if (!volume) return std::nullopt;
    const QByteArray mountPoint = QFile::encodeName(found->drive.mountPoint);
    std::string pathPart = CataloguePathOf(mountPoint.toStdString(), path.toStdString());
    return SourceVolume{path, std::move(found->drive), std::move(*volume), std::move(pathPart)};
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
        if (numbers[5] == source.volume.serial &&
            LocaleSameText(VolumePathPart(RecordName(text)), pathPart)) {
            volumes.push_back(volume);
        }
    }
    return volumes;
}

QString CustomVolumeName(const QString& typed) {
    return typed.contains(u'\\') ? QString(typed).replace(u'\\', u' ').trimmed() : typed;
}

}  // namespace velmora
