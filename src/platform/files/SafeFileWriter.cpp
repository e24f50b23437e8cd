#include "platform/files/SafeFileWriter.h"

#include "platform/files/FileErrors.h"
#include "platform/files/NameChanges.h"
#include "platform/files/SameFile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
constexpr int kRandomLength = 6;
constexpr int kNamingAttempts = 100;
constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// "<name>.velmora-": the names of this program's temporaries beside the file `name`.
QByteArray TemporaryPrefix(const QByteArray& name) { return name + kTemporaryMark; }

QByteArray RandomName(const QByteArray& prefix) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = prefix;
    for (int i = 0; i < kRandomLength; ++i) name += kLetters[QRandomGenerator::global()->bounded(62)];
    return name;
}

bool NamesFile(int folder, const QByteArray& name, int fd) {
    struct stat byDescriptor {}, byName {};
    return ::fstat(fd, &byDescriptor) == 0 && ::fstatat(folder, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
           IsSameFile(byDescriptor, byName);
}

// A new empty temporary of the file `name` in folder, named and locked; its name comes back in
// `temporary`. -1, with errno set, on failure.
int CreateNamedTemporary(int folder, const QByteArray& name, QByteArray& temporary) {
    for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
        temporary = RandomName(TemporaryPrefix(name));
        const int fd = ::openat(folder, temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Another writer's sweep may have taken the name away before the lock was ours.
        if (::flock(fd, LOCK_EX) == 0 && NamesFile(folder, temporary, fd)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporaries of the file `name` whose writers are gone: those nobody holds a lock on.
void RemoveStaleTemporaries(int folder, const QByteArray& name) {
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        if (listed >= 0) ::close(listed);
        return;
    }
    ::rewinddir(entries);
    const QByteArray prefix = TemporaryPrefix(name);
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray entryName(entry->d_name);
        if (!entryName.startsWith(prefix) || entryName.size() != prefix.size() + kRandomLength) continue;
        const int fd = ::openat(folder, entry->d_name, kReadFlags);
        if (fd < 0) continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folder, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(entries);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool CopyContent(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return ::fsync(to) == 0;
        if (!WriteAll(to, buffer, std::size_t(got))) return false;
    }
}

// The extended attributes of from onto to. Attributes outside the user's namespace that this
// process may not set (trusted.*, security.* of another program) stay behind; a user attribute that
// cannot be kept fails the copy.
bool CopyExtendedAttributes(int from, int to) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::vector<char> names(std::size_t(size) + 1);
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0) return false;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0) return false;
        value.resize(std::size_t(length) + 1);
        const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
        if (got < 0) return false;
        if (::fsetxattr(to, name, value.data(), std::size_t(got), 0) == 0) continue;
        const bool userAttribute = std::strncmp(name, "user.", 5) == 0;
        if (userAttribute || (errno != EPERM && errno != ENOTSUP)) return false;
    }
    return true;
}

}  // namespace

SafeFileWriter::SafeFileWriter(FileLocation target, IfReadOnly readOnly)
    : target_(std::move(target)), readOnly_(readOnly) {}

SafeFileWriter::~SafeFileWriter() { Discard(); }

bool SafeFileWriter::Fail(int error) {
    error_ = error;
    return false;
}

bool SafeFileWriter::Open() {
    FileLocation opened;
    if (const int error = OpenedFolderOf(target_, opened)) return Fail(error);
    target_ = std::move(opened);
    folder_ = target_.AtFolder();
    name_ = target_.AtName();
    if (::fstatat(folder_, name_.constData(), &before_, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(before_.st_mode)) return Fail(ELOOP);
        if (S_ISDIR(before_.st_mode)) return Fail(EISDIR);
        if (!S_ISREG(before_.st_mode)) return Fail(EINVAL);
        if (before_.st_nlink > 1) return Fail(EMLINK);
        const bool readOnlyNow = !(before_.st_mode & S_IWUSR);
        if (readOnlyNow && readOnly_ == IfReadOnly::kRefuse) return Fail(EACCES);
        // Another user's file is replaced only where this user may write it, or make it writable.
        const bool owner = ::geteuid() == 0 || ::geteuid() == before_.st_uid;
        if (readOnlyNow ? !owner : ::faccessat(folder_, name_.constData(), W_OK, AT_EACCESS) != 0) return Fail(EACCES);
        exists_ = true;
    } else if (errno != ENOENT) {
        return Fail(errno);
    }
    RemoveStaleTemporaries(folder_, name_);
    const mode_t mode = exists_ ? ReplacementMode(before_.st_mode, readOnly_) : NewFileMode();
    if (!CreateTemporary(mode)) return Fail(errno);
    if (exists_ && !CopyAttributes(before_)) return false;
    // After the owner and the attributes, which can change the mode.
    return ::fchmod(fd_, mode) == 0 || Fail(errno);
}

// The owner goes first, as changing it clears the set-user-id and set-group-id bits. Only the
// superuser may give a file away (EPERM): the file then belongs to its writer.
bool SafeFileWriter::CopyAttributes(const struct stat& existing) {
    if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0 && errno != EPERM) return Fail(errno);
    const int source = ::openat(folder_, name_.constData(), kReadFlags);
    if (source < 0) return Fail(errno);
    struct stat status {};
    const bool same = ::fstat(source, &status) == 0 && IsSameFile(status, existing);
    const bool copied = same && CopyExtendedAttributes(source, fd_);
    const int error = errno;
    ::close(source);
    return copied || Fail(same ? error : kFileChangedMeanwhile);
}

bool SafeFileWriter::Write(std::string_view bytes) {
    if (error_ != 0 || fd_ < 0) return false;
    return WriteAll(fd_, bytes.data(), bytes.size()) || Fail(errno);
}

// An unnamed file in the target's folder, or a named one where the file system has none; either
// locked for as long as this writer lives.
bool SafeFileWriter::CreateTemporary(mode_t mode) {
    fd_ = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0) return true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = CreateNamedTemporary(folder_, name_, temporary_);
    return fd_ >= 0;
}

// Gives the unnamed file its temporary name, just before it takes the target's place.
bool SafeFileWriter::NameTemporary() {
    if (!temporary_.isEmpty()) return true;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
        const QByteArray name = RandomName(TemporaryPrefix(name_));
        if (::linkat(AT_FDCWD, self.constData(), folder_, name.constData(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT && ::linkat(fd_, "", folder_, name.constData(), AT_EMPTY_PATH) == 0)) {
            temporary_ = name;
            return true;
        }
        if (errno != EEXIST) return Fail(errno);
    }
    return Fail(EEXIST);
}

// The target is still what Open found: the same file, size and modification time, or still none.
bool SafeFileWriter::TargetUnchanged() const {
    struct stat now {};
    if (::fstatat(folder_, name_.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) return !exists_ && errno == ENOENT;
    return exists_ && IsSameFile(now, before_) && now.st_size == before_.st_size &&
           now.st_mtim.tv_sec == before_.st_mtim.tv_sec && now.st_mtim.tv_nsec == before_.st_mtim.tv_nsec;
}

SafeFileWriter::Outcome SafeFileWriter::Commit(const QByteArray& backupName) {
    // The descriptor stays open, and the temporary locked, until the rename is done.
    if (error_ == 0 && fd_ < 0) Fail(EBADF);
    if (error_ == 0 && ::fsync(fd_) != 0) Fail(errno);
    if (error_ == 0 && NameTemporary() && !TargetUnchanged()) Fail(kFileChangedMeanwhile);
    if (error_ != 0) {
        Discard();
        return Outcome::Failed;
    }
    QByteArray backupCandidate;
    bool backupKept = true;
    if (!backupName.isEmpty() && exists_) backupKept = MakeBackupCandidate(backupCandidate);
    // A file that was not there is never replaced by one made meanwhile.
    const int error = exists_ ? (::renameat(folder_, temporary_.constData(), folder_, name_.constData()) == 0 ? 0 : errno)
                        : RenameNoReplaceAt(folder_, temporary_.constData(), folder_, name_.constData());
    if (error != 0) {
        if (!backupCandidate.isEmpty()) ::unlinkat(folder_, backupCandidate.constData(), 0);
        Fail(error == EEXIST && !exists_ ? kFileChangedMeanwhile : error);
        Discard();
        return Outcome::Failed;
    }
    temporary_.clear();
    ::close(std::exchange(fd_, -1));
    if (!backupCandidate.isEmpty() &&
        ::renameat(folder_, backupCandidate.constData(), folder_, backupName.constData()) != 0) {
        ::unlinkat(folder_, backupCandidate.constData(), 0);
        backupKept = false;
    }
    ::fsync(folder_);
    return backupKept ? Outcome::Committed : Outcome::CommittedWithoutBackup;
}

// A second name for the file's current content beside the file (a hard link, or a copy where
// the file system has none), which becomes the backup once the new content is in place.
bool SafeFileWriter::MakeBackupCandidate(QByteArray& candidate) const {
    const int fd = CreateNamedTemporary(folder_, name_, candidate);
    if (fd < 0) {
        candidate.clear();
        return false;
    }
    ::unlinkat(folder_, candidate.constData(), 0);
    ::close(fd);
    if (::linkat(folder_, name_.constData(), folder_, candidate.constData(), 0) == 0) return true;
    // No hard links here: the unlinked file's name is free again, so recreate it as a copy.
    const int copy = ::openat(folder_, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int source = copy < 0 ? -1 : ::openat(folder_, name_.constData(), kReadFlags);
    const bool copied = source >= 0 && ::fchmod(copy, before_.st_mode & 07777) == 0 && CopyContent(source, copy);
    if (source >= 0) ::close(source);
    if (copy >= 0) ::close(copy);
    if (!copied) {
        if (copy >= 0) ::unlinkat(folder_, candidate.constData(), 0);
        candidate.clear();
    }
    return copied;
}

int WriteWholeFile(const FileLocation& target, std::string_view bytes, IfReadOnly readOnly) {
    SafeFileWriter writer(target, readOnly);
    const bool written = writer.Open() && writer.Write(bytes) && writer.Commit() != SafeFileWriter::Outcome::Failed;
    return written ? 0 : writer.Error();
}

void SafeFileWriter::Discard() {
    // The name goes while the lock is still held.
    if (!temporary_.isEmpty()) {
        ::unlinkat(folder_, temporary_.constData(), 0);
        temporary_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace velmora
