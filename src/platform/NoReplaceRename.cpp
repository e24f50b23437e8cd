/*
 * Renames with RENAME_NOREPLACE through renameat2, and falls back to checking the target and then
 * a plain rename where the flag is not supported.
 */
#include "platform/NoReplaceRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace velmora {
namespace {

bool SameFile(const QByteArray& a, const QByteArray& b) {
    struct stat first {}, second {};
    // lstat compares links themselves rather than what they point to; the same device and inode
    // mean the same file.
    return ::lstat(a.constData(), &first) == 0 && ::lstat(b.constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int PlainRename(const QByteArray& from, const QByteArray& to) {
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

}  // namespace

int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (from.isEmpty() || to.isEmpty()) return ENOENT;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    // The target exists but is the source itself, as after a case-only change on a medium that
    // ignores case, so a plain rename is allowed.
    if (error == EEXIST) return SameFile(from, to) ? PlainRename(from, to) : EEXIST;
    // EINVAL and ENOSYS mean the flag is unsupported; any other error is returned as it is.
    if (error != EINVAL && error != ENOSYS) return error;
    // A file system without the flag: the target is checked right before the rename.
    struct stat target {};
    if (::lstat(to.constData(), &target) == 0 && !SameFile(from, to)) return EEXIST;
    return PlainRename(from, to);
}

}  // namespace velmora
