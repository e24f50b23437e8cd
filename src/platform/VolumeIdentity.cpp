/*
 * Derives a volume's serial number from its UUID or, when there is none, from a CRC-32 of its
 * mount source. Also derives a label from its mount point.
 */
#include "platform/VolumeIdentity.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <zlib.h>

namespace velmora {
namespace {

std::int32_t Crc32(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // crc32(0, nullptr, 0) gives zlib's initial value; the unsigned result is reinterpreted as
    // signed.
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                            uInt(bytes.size()));
    return std::int32_t(std::uint32_t(crc));
}

}  // namespace

bool IsNetworkShare(const QString& source) {
    // Matches "//host/" at the start, or a name without slash or colon followed by ":/".
    static const QRegularExpression share(QStringLiteral("^(//[^/]+/|[^/:]+:/)"));
    return share.match(source).hasMatch();
}

std::int32_t SerialFromUuid(const QString& uuid) {
    static const QRegularExpression fatSerial(QStringLiteral("^[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}$"));
    static const QRegularExpression ntfsSerial(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    QString digits;
    if (fatSerial.match(uuid).hasMatch()) {
        digits = uuid.left(4) + uuid.mid(5);
    } else if (ntfsSerial.match(uuid).hasMatch()) {
        // The low 32 bits are the last eight of the sixteen digits.
        digits = uuid.right(8);
    } else {
        for (const QChar c : uuid) {
            // Other UUIDs use their first eight hex digits, skipping hyphens and other characters.
            // For example, a UUID beginning "a1b2c3d4-e5f6" gives 0xa1b2c3d4.
            if (digits.size() < 8 && QStringView(u"0123456789abcdefABCDEF").contains(c)) digits += c;
        }
    }
    return std::int32_t(digits.toUInt(nullptr, 16));
}

std::int32_t SerialWithoutUuid(const Mount& mount) {
    // Adding the mount point keeps two local mounts of one source apart.
    return Crc32(IsNetworkShare(mount.source) ? mount.source : mount.source + u' ' + mount.mountPoint);
}

QString LabelFromMountPoint(const QString& mountPoint) {
    return mountPoint == u'/' ? QSysInfo::machineHostName() : QFileInfo(mountPoint).fileName();
}

}  // namespace velmora
