#pragma once

// Read access to one audio file for the analysers: opened once per analysis, read through
// pread into a buffer of its own, closed on every path (the destructor closes it).
// Only regular files are opened: a FIFO or device named x.mp3 is never opened for reading.

#include "platform/files/FileLocation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

class AudioFile {
public:
    AudioFile() = default;
    explicit AudioFile(const FileLocation& path) { Open(path); }
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // False when the path is not a regular file or cannot be opened for reading.
    bool Open(const FileLocation& path);
    // The reason the last Open failed: the system's error number (ENOENT for a missing file,
    // EINVAL for a path that is not a regular file); 0 after a successful Open.
    int OpenError() const { return openError_; }
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    std::int64_t Size() const { return size_; }
    // Time of the last change in seconds since 1970.
    std::int64_t ModifiedTime() const { return modifiedTime_; }
    // The owner's write permission (a file without it counts as read-only).
    bool OwnerMayWrite() const { return ownerMayWrite_; }

    // Up to length bytes from offset (fewer at the end of the file, none past it). The view stays
    // valid until the next Read; reads inside one of the last three windows read (the start, the
    // end and a tag's far end of a file, say) are served from memory.
    std::span<const std::uint8_t> Read(std::int64_t offset, std::size_t length);
    // Exactly length bytes from offset into destination; false when the file is shorter or fails.
    bool ReadExact(std::int64_t offset, void* destination, std::size_t length);
    // Up to destination.size() bytes from offset straight into destination, past the windows:
    // for reading a whole file once. The count read; 0 past the end or on an error.
    std::size_t ReadInto(std::int64_t offset, std::span<std::uint8_t> destination);

private:
    int fd_ = -1;
    int openError_ = 0;
    std::int64_t size_ = 0;
    std::int64_t modifiedTime_ = 0;
    bool ownerMayWrite_ = false;
    struct Window {
        std::int64_t offset = 0;
        std::vector<std::uint8_t> bytes;
        std::uint64_t lastUse = 0;
    };
    std::array<Window, 3> windows_;
    std::uint64_t uses_ = 0;
};

}  // namespace velmora
