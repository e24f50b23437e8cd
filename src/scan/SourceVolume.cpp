#include "scan/SourceVolume.h"

#include "platform/CatalogueNames.h"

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

QString CustomVolumeName(const QString& typed) {
    return typed.contains(u'\\') ? QString(typed).replace(u'\\', u' ').trimmed() : typed;
}

}  // namespace velmora
