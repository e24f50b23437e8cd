#include "core/SafeFileWriter.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

constexpr char kTemporaryMark[] = ".velmora-";
constexpr int kRandomLength = 6;  // as mkostemp's "XXXXXX"
constexpr int kNamingAttempts = 100;

// "<file>.velmora-": the names of this program's temporaries beside file.
QByteArray TemporaryPrefix(const QByteArray& file) { return file + kTemporaryMark; }

QByteArray FolderOf(const QByteArray& file) {
    const int slash = file.lastIndexOf('/');
    return slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : file.left(slash);
}

QByteArray RandomName(const QByteArray& prefix) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = prefix;
    for (int i = 0; i < kRandomLength; ++i) name += kLetters[QRandomGenerator::global()->bounded(62)];
    return name;
}

bool SameFile(int fd, const QByteArray& name) {
    struct stat byDescriptor, byName;
    return ::fstat(fd, &byDescriptor) == 0 && ::lstat(name.constData(), &byName) == 0 &&
           byDescriptor.st_dev == byName.st_dev && byDescriptor.st_ino == byName.st_ino;
}

// A new empty temporary of file, named and locked; its name comes back in `name`.
int CreateUniqueFile(const QByteArray& file, QByteArray& name) {
    for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
        name = TemporaryPrefix(file) + QByteArray(kRandomLength, 'X');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return fd;
        // Another writer's sweep may have taken the name away before the lock was ours.
        if (::flock(fd, LOCK_EX) == 0 && SameFile(fd, name)) return fd;
        ::close(fd);
    }
    return -1;
}

// Removes the temporaries of file whose writers are gone: those nobody holds a lock on.
void RemoveStaleTemporaries(const QByteArray& file) {
    DIR* folder = ::opendir(FolderOf(file).constData());
    if (!folder) return;
    const QByteArray prefix = TemporaryPrefix(file.mid(file.lastIndexOf('/') + 1));
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || name.size() != prefix.size() + kRandomLength) continue;
        const int fd = ::openat(::dirfd(folder), entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(folder);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolderOf(const QByteArray& file) {
    const int fd = ::open(FolderOf(file).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    RemoveStaleTemporaries(target_);
    if (!CreateTemporary(exists ? existing.st_mode & 07777 : NewFileMode())) return false;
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

// An unnamed file in the target's folder, or a named one where the file system has none; either
// locked for as long as this writer lives.
bool SafeFileWriter::CreateTemporary(mode_t mode) {
    fd_ = ::open(FolderOf(target_).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0) return true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = CreateUniqueFile(target_, temporary_);
    return fd_ >= 0;
}

// Gives the unnamed file its temporary name, just before it takes the target's place.
bool SafeFileWriter::NameTemporary() {
    if (!temporary_.isEmpty()) return true;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
        const QByteArray name = RandomName(TemporaryPrefix(target_));
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT && ::linkat(fd_, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0)) {
            temporary_ = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

SafeFileWriter::Outcome SafeFileWriter::Commit(const QString& backupPath) {
    // The descriptor stays open, and the temporary locked, until the rename is done.
    if (failed_ || fd_ < 0 || ::fsync(fd_) != 0 || !NameTemporary()) {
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
    ::close(std::exchange(fd_, -1));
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
    // The name goes while the lock is still held.
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace velmora
