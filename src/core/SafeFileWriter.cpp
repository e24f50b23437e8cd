#include "core/SafeFileWriter.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// A new empty file named after `base` + ".XXXXXX"; its name comes back in `name`.
int CreateUniqueFile(const QByteArray& base, QByteArray& name) {
    name = base + ".XXXXXX";
    return ::mkostemp(name.data(), O_CLOEXEC);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolderOf(const QByteArray& file) {
    const int slash = file.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : file.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool CopyFileContent(const QByteArray& from, int to) {
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (!WriteAll(to, buffer, std::size_t(got))) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok && ::fsync(to) == 0;
}

// The file a path names after following every symbolic link; the path itself for a file that
// does not exist yet (or a dangling link, which the new file replaces).
QByteArray ResolvedTarget(const QByteArray& path) {
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved) return path;
    QByteArray target(resolved);
    std::free(resolved);
    return target;
}

}  // namespace

SafeFileWriter::SafeFileWriter(const QString& path) : path_(QFile::encodeName(path)) {}

SafeFileWriter::SafeFileWriter(const QByteArray& nativePath) : path_(nativePath) {}

SafeFileWriter::~SafeFileWriter() { Discard(); }

bool SafeFileWriter::Open() {
    target_ = ResolvedTarget(path_);
    struct stat existing;
    const bool exists = ::stat(target_.constData(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || ::access(target_.constData(), W_OK) != 0)) return false;
    fd_ = CreateUniqueFile(target_, temporary_);
    if (fd_ < 0) return false;
    // Only the superuser may give a file away (EPERM): the file then belongs to its writer.
    // The owner goes first, as changing it clears the set-user-id and set-group-id bits.
    if (exists && ::fchown(fd_, existing.st_uid, existing.st_gid) != 0 && errno != EPERM) failed_ = true;
    if (::fchmod(fd_, exists ? existing.st_mode & 07777 : NewFileMode()) != 0) failed_ = true;
    return !failed_;
}

bool SafeFileWriter::Write(std::string_view bytes) {
    if (failed_ || fd_ < 0) return false;
    failed_ = !WriteAll(fd_, bytes.data(), bytes.size());
    return !failed_;
}

SafeFileWriter::Outcome SafeFileWriter::Commit(const QString& backupPath) {
    if (failed_ || fd_ < 0 || ::fsync(fd_) != 0) {
        Discard();
        return Outcome::Failed;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        Discard();
        return Outcome::Failed;
    }

    QByteArray backupCandidate;
    bool backupKept = true;
    if (!backupPath.isEmpty() && ::access(target_.constData(), F_OK) == 0) {
        backupKept = MakeBackupCandidate(backupCandidate);
    }
    if (::rename(temporary_.constData(), target_.constData()) != 0) {
        if (!backupCandidate.isEmpty()) ::unlink(backupCandidate.constData());
        Discard();
        return Outcome::Failed;
    }
    temporary_.clear();
    if (!backupCandidate.isEmpty() &&
        ::rename(backupCandidate.constData(), QFile::encodeName(backupPath).constData()) != 0) {
        ::unlink(backupCandidate.constData());
        backupKept = false;
    }
    SyncFolderOf(target_);
    return backupKept ? Outcome::Committed : Outcome::CommittedWithoutBackup;
}

// A second name for the file's current content beside the file (a hard link, or a copy where
// the file system has none), which becomes the backup once the new content is in place.
bool SafeFileWriter::MakeBackupCandidate(QByteArray& candidate) const {
    const int fd = CreateUniqueFile(target_, candidate);
    if (fd < 0) {
        candidate.clear();
        return false;
    }
    ::unlink(candidate.constData());
    if (::link(target_.constData(), candidate.constData()) == 0) {
        ::close(fd);
        return true;
    }
    // No hard links here: the unlinked file's name is free again, so recreate it as a copy.
    ::close(fd);
    const int copy = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (copy < 0) {
        candidate.clear();
        return false;
    }
    struct stat existing;
    const bool copied = ::stat(target_.constData(), &existing) == 0 &&
                        ::fchmod(copy, existing.st_mode & 07777) == 0 &&
                        CopyFileContent(target_, copy);
    ::close(copy);
    if (!copied) {
        ::unlink(candidate.constData());
        candidate.clear();
    }
    return copied;
}

void SafeFileWriter::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
}

}  // namespace velmora
