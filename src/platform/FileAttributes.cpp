#include "platform/FileAttributes.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {

bool IsReadOnly(const QString& path) {
    return QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

bool ClearReadOnly(const QString& path) {
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    if (permissions & QFileDevice::WriteOwner) return true;
    return QFileInfo::exists(path) && QFile::setPermissions(path, permissions | QFileDevice::WriteOwner);
}

bool IsHidden(const QString& path) { return QFileInfo(path).fileName().startsWith(u'.'); }

}  // namespace velmora
