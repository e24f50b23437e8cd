#pragma once

// File attributes on this platform: read-only means the owner may not write, clearing the
// attributes gives the owner write permission back, hidden means the name begins with ".".

#include <QByteArray>
#include <QString>

namespace velmora {

bool IsReadOnly(const QString& path);
// False when the permission cannot be changed (missing file, not the owner).
bool ClearReadOnly(const QString& path);
// The same for a path in the file system's own bytes (names that are not UTF-8 included).
bool ClearReadOnly(const QByteArray& nativePath);
bool IsReadOnly(const QByteArray& nativePath);
bool IsHidden(const QString& path);

}  // namespace velmora
