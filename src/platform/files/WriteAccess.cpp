/*
 * Computes a replacing file's mode, and lets WriteAccess add the owner's write bit through a
 * duplicate descriptor and restore the saved permission bits on destruction unless Keep drops that
 * descriptor first.
 */
#include "platform/files/WriteAccess.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

mode_t ReplacementMode(mode_t mode, IfReadOnly readOnly) {
    // File-type bits are masked off: mode 0100444 with kMakeWritable gives 0644, and with kRefuse
    // gives 0444.
    return (mode & 07777) | (readOnly == IfReadOnly::kMakeWritable ? S_IWUSR : 0);
}

WriteAccess::~WriteAccess() {
    if (fd_ >= 0) ::fchmod(fd_, mode_);
    Release();
}

int WriteAccess::Grant(int fd, const struct stat& status) {
    if (status.st_mode & S_IWUSR) return 0;
    // A descriptor of its own puts the mode back whatever the caller closes meanwhile.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return errno;
    if (::fchmod(own, (status.st_mode & 07777) | S_IWUSR) != 0) {
        const int error = errno;
        ::close(own);
        return error;
    }
    // Drops any descriptor from an earlier Grant, so only the latest grant's mode is put back.
    Release();
    fd_ = own;
    mode_ = status.st_mode & 07777;
    return 0;
}

void WriteAccess::Keep() { Release(); }

void WriteAccess::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace velmora
