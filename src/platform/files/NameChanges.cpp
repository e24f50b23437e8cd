#include "platform/files/NameChanges.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

bool SameFile(int fromFolder, const char* from, int toFolder, const char* to) {
    struct stat first {}, second {};
    return ::fstatat(fromFolder, from, &first, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(toFolder, to, &second, AT_SYMLINK_NOFOLLOW) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

int PlainRename(int fromFolder, const char* from, int toFolder, const char* to) {
    return ::renameat(fromFolder, from, toFolder, to) == 0 ? 0 : errno;
}

}  // namespace

int RenameNoReplaceAt(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    if (error == EEXIST) {
        return SameFile(fromFolder, from, toFolder, to) ? PlainRename(fromFolder, from, toFolder, to) : EEXIST;
    }
    if (error != EINVAL && error != ENOSYS) return error;
    // A file system without the flag: the target is checked right before the rename.
    struct stat target {};
    if (::fstatat(toFolder, to, &target, AT_SYMLINK_NOFOLLOW) == 0 && !SameFile(fromFolder, from, toFolder, to)) {
        return EEXIST;
    }
    return PlainRename(fromFolder, from, toFolder, to);
}

int RemoveNameAt(int folder, const char* name) { return ::unlinkat(folder, name, 0) == 0 ? 0 : errno; }

}  // namespace velmora
