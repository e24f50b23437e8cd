#include "audio/AudioFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora {

NativePath::NativePath(const QString& path) : bytes_(QFile::encodeName(path)) {}

QString NativePath::ToString() const { return QFile::decodeName(bytes_); }

AudioFile::~AudioFile() { Close(); }

bool AudioFile::Open(const NativePath& path) {
    Close();
    // O_NONBLOCK keeps a FIFO from blocking the open; fstat then refuses it before any read.
    const int fd = ::open(path.Bytes().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = status.st_size;
    modifiedTime_ = status.st_mtim.tv_sec;
    return true;
}

void AudioFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    modifiedTime_ = 0;
    window_.clear();
    windowOffset_ = 0;
}

std::span<const std::uint8_t> AudioFile::Read(std::int64_t offset, std::size_t length) {
    if (fd_ < 0 || offset < 0 || offset >= size_) return {};
    if (std::int64_t(length) > size_ - offset) length = std::size_t(size_ - offset);
    const std::int64_t windowEnd = windowOffset_ + std::int64_t(window_.size());
    if (offset >= windowOffset_ && offset + std::int64_t(length) <= windowEnd) {
        return {window_.data() + (offset - windowOffset_), length};
    }
    window_.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd_, window_.data() + done, length - done, offset + std::int64_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += std::size_t(got);
    }
    window_.resize(done);
    windowOffset_ = offset;
    return {window_.data(), done};
}

bool AudioFile::ReadExact(std::int64_t offset, void* destination, std::size_t length) {
    const std::span<const std::uint8_t> bytes = Read(offset, length);
    if (bytes.size() != length) return false;
    if (length > 0) std::memcpy(destination, bytes.data(), length);
    return true;
}

}  // namespace velmora
