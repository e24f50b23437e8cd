/*
 * Reads and sets the owner's write bit, through Qt for QString paths and through stat and chmod
 * for native byte paths; a name beginning with "." counts as hidden.
 */
#include "platform/FileAttributes.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace velmora {

bool IsReadOnly(const QString& path) {
    return QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

bool ClearReadOnly(const QString& path) {
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    // A missing file reports no permissions, so it reaches the existence check and fails there.
    if (permissions & QFileDevice::WriteOwner) return true;
    return QFileInfo::exists(path) && QFile::setPermissions(path, permissions | QFileDevice::WriteOwner);
}

bool ClearReadOnly(const QByteArray& nativePath) {
    struct stat status {};
    if (::stat(nativePath.constData(), &status) != 0) return false;
    // Masking with 07777 passes chmod only permission, setuid, setgid and sticky bits. A file the
    // owner can already write succeeds without calling chmod.
    return (status.st_mode & S_IWUSR) != 0 || ::chmod(nativePath.constData(), (status.st_mode & 07777) | S_IWUSR) == 0;
}

bool IsReadOnly(const QByteArray& nativePath) {
    struct stat status {};
    return ::stat(nativePath.constData(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

bool IsHidden(const QString& path) { return QFileInfo(path).fileName().startsWith(u'.'); }

}  // namespace velmora
