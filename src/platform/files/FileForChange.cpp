#include "platform/files/FileForChange.h"

#include "platform/files/SameFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {
namespace {

// O_NONBLOCK: a FIFO put in the file's place since its status was read does not block the open.
constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Opens the name for access, when it still is the regular file of status; a descriptor or -errno.
int OpenSame(const FileLocation& location, int access, const struct stat& status) {
    const int fd = ::openat(location.AtFolder(), location.AtName(), access | kOpenFlags);
    if (fd < 0) return -errno;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !IsSameFile(opened, status)) {
        ::close(fd);
        return -EINVAL;
    }
    return fd;
}

}  // namespace

FileForChange::~FileForChange() {
    if (fd_ >= 0) ::close(fd_);
}

int FileForChange::Open(const FileLocation& location, IfReadOnly readOnly) {
    struct stat status {};
    if (::fstatat(location.AtFolder(), location.AtName(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISLNK(status.st_mode)) return ELOOP;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (!S_ISREG(status.st_mode)) return EINVAL;
    const bool readOnlyNow = !(status.st_mode & S_IWUSR);
    if (readOnlyNow && readOnly == IfReadOnly::kRefuse) return EACCES;
    int fd = OpenSame(location, readOnlyNow ? O_RDONLY : O_RDWR, status);
    if (fd >= 0 && readOnlyNow) {
        // Another user may open a read-only file only for reading: the permission comes first.
        if (const int error = access_.Grant(fd, status)) {
            ::close(fd);
            return error;
        }
        const int reader = fd;
        fd = OpenSame(location, O_RDWR, status);
        ::close(reader);
    }
    if (fd < 0) return -fd;
    fd_ = fd;
    size_ = status.st_size;
    return 0;
}

}  // namespace velmora
