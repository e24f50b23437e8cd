#include "audio/AudioFile.h"

#include <QFile>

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

NativePath::NativePath(const QString& path) : bytes_(QFile::encodeName(path)) {}

QString NativePath::ToString() const { return QFile::decodeName(bytes_); }

int NativePath::AtFolder() const { return folder_ ? folder_->Fd() : AT_FDCWD; }

const char* NativePath::AtName() const {
    return folder_ ? bytes_.constData() + bytes_.lastIndexOf('/') + 1 : bytes_.constData();
}

int OpenRegularFile(const NativePath& path, int accessMode, struct stat& status) {
    const int folder = path.AtFolder();
    const char* name = path.AtName();
    if (::fstatat(folder, name, &status, 0) != 0) return -errno;
    if (!S_ISREG(status.st_mode)) return S_ISDIR(status.st_mode) && accessMode != O_RDONLY ? -EISDIR : -EINVAL;
    // The name may have been given to something else since: O_NONBLOCK keeps a FIFO put in its
    // place from blocking the open, and the check afterwards refuses it.
    const int fd = ::openat(folder, name, accessMode | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -errno;
    const struct stat before = status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_ino != before.st_ino ||
        status.st_dev != before.st_dev) {
        ::close(fd);
        return -EINVAL;
    }
    return fd;
}

AudioFile::~AudioFile() { Close(); }

bool AudioFile::Open(const NativePath& path) {
    Close();
    struct stat status {};
    const int fd = OpenRegularFile(path, O_RDONLY, status);
    if (fd < 0) {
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
        if (offset >= window.offset && offset + std::int64_t(length) <= window.offset + std::int64_t(window.bytes.size())) {
            window.lastUse = ++uses_;
            return {window.bytes.data() + (offset - window.offset), length};
        }
    }
    Window& window = *std::min_element(windows_.begin(), windows_.end(),
                                       [](const Window& a, const Window& b) { return a.lastUse < b.lastUse; });
    // A small read fetches a little ahead, so the neighbouring header fields cost no further call.
    const std::size_t fetch = std::size_t(std::min(std::int64_t(std::max(length, kReadAhead)), size_ - offset));
    window.bytes.resize(fetch);
    std::size_t done = 0;
    while (done < fetch) {
        const ssize_t got = ::pread(fd_, window.bytes.data() + done, fetch - done, offset + std::int64_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += std::size_t(got);
    }
    window.bytes.resize(done);
    window.offset = offset;
    window.lastUse = ++uses_;
    return {window.bytes.data(), std::min(done, length)};
}

bool AudioFile::ReadExact(std::int64_t offset, void* destination, std::size_t length) {
    const std::span<const std::uint8_t> bytes = Read(offset, length);
    if (bytes.size() != length) return false;
    if (length > 0) std::memcpy(destination, bytes.data(), length);
    return true;
}

}  // namespace velmora
