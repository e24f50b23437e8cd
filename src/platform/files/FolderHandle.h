#pragma once

// A folder held open by its descriptor. Names in it are reached relative to it (openat and the
// other *at calls), so a place deep in a tree is reached whatever the length of its path.

#include <unistd.h>

namespace velmora {

class FolderHandle {
public:
    // Takes the descriptor over; it is closed with the object.
    explicit FolderHandle(int fd) : fd_(fd) {}
    ~FolderHandle() { ::close(fd_); }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    int Fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace velmora
