#pragma once

// The one place that makes a read-only file writable (read-only: the owner may not write, checked
// from the mode, as the superuser writes any file). Only the file about to be written gets the
// owner's write permission, right before the write; when the write does not go through, its mode
// is put back. A rename or a delete never needs it.

#include <sys/stat.h>

namespace velmora {

// What a writer does with a read-only file: refuse it (EACCES), or make it writable for the write
// and leave it so once written, as the file tools clear a file's attributes before they write.
enum class IfReadOnly { kRefuse, kMakeWritable };

// The mode of a file replacing one of mode `mode`: the same, with the owner's write permission
// when the writer makes read-only files writable.
mode_t ReplacementMode(mode_t mode, IfReadOnly readOnly);

class WriteAccess {
public:
    WriteAccess() = default;
    // Puts the mode back unless Keep was called.
    ~WriteAccess();
    WriteAccess(const WriteAccess&) = delete;
    WriteAccess& operator=(const WriteAccess&) = delete;

    // Gives the owner's write permission to the open file fd, whose status is `status`; 0, or an
    // errno value (EPERM for a file of another owner).
    int Grant(int fd, const struct stat& status);
    // The write went through: the file keeps the permission.
    void Keep();

private:
    void Release();

    int fd_ = -1;
    mode_t mode_ = 0;
};

}  // namespace velmora
