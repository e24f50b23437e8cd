#pragma once

// Renames that never replace a file: the target must not exist. A target that is the source
// itself under another spelling (a case-only change on a medium that ignores case) is allowed.
// Nothing is ever copied and deleted: a rename across file systems simply fails.

#include <QByteArray>

namespace velmora {

// 0 when renamed, else an errno value (EEXIST for an existing target).
int RenameNoReplace(const QByteArray& from, const QByteArray& to);

}  // namespace velmora
