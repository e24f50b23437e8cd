#include "audio/FileRewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmora {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int Get() const { return fd_; }
    // Closes now, reporting whether the close succeeded (a late write error shows here).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A temporary file beside the target, removed again unless Keep is called.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder)
        : path_(folder + "/.velmora-rewrite-XXXXXX"), fd_(::mkostemp(path_.data(), O_CLOEXEC)) {
        if (fd_.Get() < 0) path_.clear();
    }
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    bool IsOpen() const { return fd_.Get() >= 0; }
    int Fd() const { return fd_.Get(); }
    bool Close() { return fd_.Close(); }
    const std::string& Path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    std::string path_;
    UniqueFd fd_;
};

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// Copies the bytes [begin, end) of in to the end of out.
bool CopyRange(int in, int out, std::int64_t begin, std::int64_t end, std::vector<std::uint8_t>& buffer,
               const std::function<void(std::int64_t copied)>& copiedChunk) {
    for (std::int64_t position = begin; position < end;) {
        const std::size_t want = std::size_t(std::min<std::int64_t>(end - position, std::int64_t(buffer.size())));
        const ssize_t got = ::pread(in, buffer.data(), want, position);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || !WriteAll(out, buffer.data(), std::size_t(got))) return false;
        position += got;
        copiedChunk(got);
    }
    return true;
}

std::string FolderOf(const std::string& absolutePath) {
    const std::size_t slash = absolutePath.rfind('/');
    return slash == 0 ? "/" : absolutePath.substr(0, slash);
}

bool SyncFolder(const std::string& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.Get() >= 0 && ::fsync(fd.Get()) == 0;
}

}  // namespace

RewriteResult RemoveFileRange(const NativePath& path, std::int64_t offset, std::int64_t length,
                              const std::function<void(int percent)>& progress) {
    // Rewrite the file a symbolic link points at, never the link itself.
    char* resolved = ::realpath(path.Bytes().constData(), nullptr);
    if (!resolved) return RewriteResult::kCannotOpen;
    const std::string target(resolved);
    std::free(resolved);

    const UniqueFd in(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (in.Get() < 0 || ::fstat(in.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        ::access(target.c_str(), W_OK) != 0) {
        return RewriteResult::kCannotOpen;
    }
    const std::int64_t size = status.st_size;
    const std::int64_t cutBegin = std::clamp<std::int64_t>(offset, 0, size);
    const std::int64_t cutEnd = std::clamp<std::int64_t>(offset + std::max<std::int64_t>(length, 0), cutBegin, size);

    const std::string folder = FolderOf(target);
    TemporaryFile temporary(folder);
    if (!temporary.IsOpen()) return RewriteResult::kIoError;
    const std::int64_t toCopy = size - (cutEnd - cutBegin);
    std::int64_t copied = 0;
    const auto report = [&](std::int64_t chunk) {
        copied += chunk;
        if (progress) progress(int(copied * 100 / toCopy));
    };
    std::vector<std::uint8_t> buffer(kChunkSize);
    if (!CopyRange(in.Get(), temporary.Fd(), 0, cutBegin, buffer, report) ||
        !CopyRange(in.Get(), temporary.Fd(), cutEnd, size, buffer, report)) {
        return RewriteResult::kIoError;
    }
    // Only the superuser may give a file away (EPERM): the file then belongs to its rewriter.
    // The owner goes first, as changing it clears the set-user-id and set-group-id bits.
    if ((::fchown(temporary.Fd(), status.st_uid, status.st_gid) != 0 && errno != EPERM) ||
        ::fchmod(temporary.Fd(), status.st_mode & 07777) != 0 || ::fsync(temporary.Fd()) != 0 || !temporary.Close() ||
        ::rename(temporary.Path().c_str(), target.c_str()) != 0) {
        return RewriteResult::kIoError;
    }
    temporary.Keep();
    SyncFolder(folder);
    return RewriteResult::kDone;
}

}  // namespace velmora
