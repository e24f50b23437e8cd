#pragma once

// File attributes on this platform: read-only means the owner may not write, clearing the
// attributes gives the owner write permission back, hidden means the name begins with ".".

#include <QString>

namespace velmora {

bool IsReadOnly(const QString& path);
// False when the permission cannot be changed (missing file, not the owner).
bool ClearReadOnly(const QString& path);
bool IsHidden(const QString& path);

}  // namespace velmora
