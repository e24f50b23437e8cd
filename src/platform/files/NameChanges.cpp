#include "platform/files/NameChanges.h"

#include "platform/files/SameFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

bool NamesSameFile(int fromFolder, const char* from, int toFolder, const char* to) {
    struct stat first {}, second {};
    return ::fstatat(fromFolder, from, &first, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(toFolder, to, &second, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(first, second);
}

// Whether the folder lists an entry spelled exactly as the last component of path: a medium that
// ignores case finds a name in other spellings too, but lists only the one it keeps.
bool ListsEntry(int folder, const char* path) {
    const char* slash = std::strrchr(path, '/');
    const std::string parent = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    const char* name = slash == nullptr ? path : slash + 1;
    const int fd = ::openat(folder, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // cannot tell: the target is taken as another file
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return true;
    }
    bool listed = false;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, name) == 0) {
            listed = true;
            break;
        }
    }
    ::closedir(listing);
    return listed;
}

// The target names the source itself, not another link to the same file: only another
// spelling of the source's name on a medium that ignores case.
bool IsOtherSpelling(int fromFolder, const char* from, int toFolder, const char* to) {
    return NamesSameFile(fromFolder, from, toFolder, to) && !ListsEntry(toFolder, to);
}

int PlainRename(int fromFolder, const char* from, int toFolder, const char* to) {
    return ::renameat(fromFolder, from, toFolder, to) == 0 ? 0 : errno;
}

}  // namespace

int RenameNoReplaceAt(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    if (error == EEXIST) {
        return IsOtherSpelling(fromFolder, from, toFolder, to) ? PlainRename(fromFolder, from, toFolder, to) : EEXIST;
    }
    if (error != EINVAL && error != ENOSYS) return error;
    // A file system without the flag: the target is checked right before the rename.
    struct stat target {};
    if (::fstatat(toFolder, to, &target, AT_SYMLINK_NOFOLLOW) == 0 && !IsOtherSpelling(fromFolder, from, toFolder, to)) {
        return EEXIST;
    }
    return PlainRename(fromFolder, from, toFolder, to);
}

int RemoveNameAt(int folder, const char* name) { return ::unlinkat(folder, name, 0) == 0 ? 0 : errno; }

}  // namespace velmora
