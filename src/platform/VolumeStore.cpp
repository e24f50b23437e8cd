/*
 * Builds the paths of per-volume store files: a folder per store and collection file under the
 * user cache folder, named by a hash of the collection's absolute path, holding one file per
 * volume.
 */
#include "platform/VolumeStore.h"

#include "platform/Paths.h"
#include "platform/StableHash.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {
namespace {

QString Hex(std::uint64_t value, int digits) { return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')); }

}  // namespace

QString VolumeStoreFolder(const QString& store, const QString& collectionFile) {
    const QByteArray path = QFile::encodeName(QFileInfo(collectionFile).absoluteFilePath());
    return UserCacheFolder() + u'/' + store + u'/' + Hex(StableHash({path.constData(), std::size_t(path.size())}), 16);
}

QString VolumeStoreFile(const QString& store, const QString& collectionFile, const VolumeKey& volume) {
    std::string identity = volume.label.toStdString();
    // The NUL between label and path part keeps "ab" + "c" and "a" + "bc" from hashing as the same
    // identity.
    identity += '\0';
    identity += volume.pathPart;
    // The cast makes a negative serial print as eight hex digits: -1 gives "ffffffff", not a
    // sign-extended sixteen-digit value.
    return VolumeStoreFolder(store, collectionFile) + u'/' + Hex(std::uint32_t(volume.serial), 8) + u'-' +
           Hex(StableHash(identity), 16);
}

}  // namespace velmora
