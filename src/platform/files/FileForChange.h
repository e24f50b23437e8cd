#pragma once

// A regular file opened for a change in place (a tag written over, appended or cut off at its end).
// It is reached relative to its folder and never through a symbolic link: a link answers ELOOP
// and neither it nor its target changes. A read-only file answers EACCES, or, for a writer that
// makes read-only files writable, gets the owner's write permission for the change (WriteAccess),
// which it loses again unless the change is marked Done. A change in place reaches every hard
// link of the file alike, so any number of them is fine.

#include "platform/files/FileLocation.h"
#include "platform/files/WriteAccess.h"

#include <cstdint>

namespace velmora {

class FileForChange {
public:
    FileForChange() = default;
    ~FileForChange();
    FileForChange(const FileForChange&) = delete;
    FileForChange& operator=(const FileForChange&) = delete;

    // Opens the file for reading and writing; 0, or an errno value (ELOOP for a link, EISDIR for a
    // folder, EINVAL for anything else that is no regular file, EACCES as above).
    int Open(const FileLocation& location, IfReadOnly readOnly);
    int Fd() const { return fd_; }
    std::int64_t Size() const { return size_; }
    // The change went through: a write permission given for it stays.
    void Done() { access_.Keep(); }

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    WriteAccess access_;
};

}  // namespace velmora
