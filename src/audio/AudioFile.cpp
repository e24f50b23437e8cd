/*
 * Wraps one file descriptor together with the size, modification time and owner-write bit taken at
 * Open. Read serves reads through three cached windows, refilling the least recently used one.
 * ReadInto reads straight into the caller's buffer with pread and retries on interruption, and
 * ReadExact copies from a Read. Close resets every field, so a reopened or failed object starts
 * with empty windows.
 */
#include "audio/AudioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora {

namespace {
constexpr std::size_t kReadAhead = 4096;
}

AudioFile::~AudioFile() { Close(); }

bool AudioFile::Open(const FileLocation& path) {
    Close();
    struct stat status {};
    const int fd = OpenRegularFile(path, status);
    if (fd < 0) {
        // OpenRegularFile returns a negative error number on failure, and it is stored as a
        // positive one.
        openError_ = -fd;
        return false;
    }
    openError_ = 0;
    fd_ = fd;
    size_ = status.st_size;
    modifiedTime_ = status.st_mtim.tv_sec;
    ownerMayWrite_ = status.st_mode & S_IWUSR;
    return true;
}

void AudioFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    modifiedTime_ = 0;
    ownerMayWrite_ = false;
    windows_ = {};
    uses_ = 0;
}

std::span<const std::uint8_t> AudioFile::Read(std::int64_t offset, std::size_t length) {
    if (fd_ < 0 || offset < 0 || offset >= size_) return {};
    if (std::int64_t(length) > size_ - offset) length = std::size_t(size_ - offset);
    for (Window& window : windows_) {
        // A window serves a read only when it holds the whole range; a range that only partly
        // overlaps a window is fetched again.
        if (offset >= window.offset && offset + std::int64_t(length) <= window.offset + std::int64_t(window.bytes.size())) {
            window.lastUse = ++uses_;
            return {window.bytes.data() + (offset - window.offset), length};
        }
    }
    // The window with the smallest lastUse is replaced; windows never used are at 0, so they fill
    // first.
    Window& window = *std::min_element(windows_.begin(), windows_.end(),
                                       [](const Window& a, const Window& b) { return a.lastUse < b.lastUse; });
    // A small read fetches a little ahead, so the neighbouring header fields cost no further call.
    const std::size_t fetch = std::size_t(std::min(std::int64_t(std::max(length, kReadAhead)), size_ - offset));
    window.bytes.resize(fetch);
    const std::size_t done = ReadInto(offset, window.bytes);
    // A short pread leaves a smaller window, and the span returned is shorter than length.
    window.bytes.resize(done);
    window.offset = offset;
    window.lastUse = ++uses_;
    return {window.bytes.data(), std::min(done, length)};
}

std::size_t AudioFile::ReadInto(std::int64_t offset, std::span<std::uint8_t> destination) {
    if (fd_ < 0 || offset < 0 || offset >= size_) return 0;
    if (std::int64_t(destination.size()) > size_ - offset) destination = destination.first(std::size_t(size_ - offset));
    std::size_t done = 0;
    while (done < destination.size()) {
        const ssize_t got = ::pread(fd_, destination.data() + done, destination.size() - done, offset + std::int64_t(done));
        // A read interrupted by a signal is retried. Zero (end of file) or any other error stops
        // with the count so far.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += std::size_t(got);
    }
    return done;
}

bool AudioFile::ReadExact(std::int64_t offset, void* destination, std::size_t length) {
    const std::span<const std::uint8_t> bytes = Read(offset, length);
    // On a short read the destination is left untouched.
    if (bytes.size() != length) return false;
    if (length > 0) std::memcpy(destination, bytes.data(), length);
    return true;
}

}  // namespace velmora
