/*
 * Implements FileLocation and the helpers that open what a location names. With a folder handle,
 * the *at calls get the folder's descriptor and the last path component. Without one, they get
 * AT_FDCWD and the whole path. OpenedFolderOf gives a path-only location its folder opened.
 * OpenRegularFile opens for reading only once the name proves to be the same regular file it
 * stat'ed.
 */
#include "platform/files/FileLocation.h"

#include "platform/files/SameFile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

FileLocation::FileLocation(const QString& path) : bytes_(QFile::encodeName(path)) {}

QString FileLocation::ToString() const { return QFile::decodeName(bytes_); }

// With no slash, lastIndexOf gives -1 and the whole path is the name. "a/" gives an empty name.
QByteArray FileLocation::Name() const { return bytes_.mid(bytes_.lastIndexOf('/') + 1); }

int FileLocation::AtFolder() const { return folder_ ? folder_->Fd() : AT_FDCWD; }

const char* FileLocation::AtName() const {
    // Same split as Name: past the last slash, or the whole path when there is none.
    return folder_ ? bytes_.constData() + bytes_.lastIndexOf('/') + 1 : bytes_.constData();
}

QByteArray ChildPath(const QByteArray& folder, std::string_view name) {
    QByteArray path = folder;
    // This adds a slash only when one is missing, so "/" and "x" give "/x", not "//x".
    if (!path.endsWith('/')) path += '/';
    return path.append(name.data(), qsizetype(name.size()));
}

int OpenedFolderOf(const FileLocation& location, FileLocation& opened) {
    if (location.Folder()) {
        opened = location;
        return 0;
    }
    const QByteArray& path = location.Bytes();
    const QByteArray name = location.Name();
    if (name.isEmpty() || name == "." || name == "..") return EISDIR;
    const qsizetype slash = path.lastIndexOf('/');
    // The folder part for "song.flac" is ".", for "/song.flac" it is "/", and for "a/b/c" it is
    // "a/b".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    opened = FileLocation(std::make_shared<const FolderHandle>(fd), path);
    return 0;
}

int OpenRegularFile(const FileLocation& location, struct stat& status) {
    const int folder = location.AtFolder();
    const char* name = location.AtName();
    // The stat here follows links, so a link to a regular file passes as that file.
    if (::fstatat(folder, name, &status, 0) != 0) return -errno;
    if (!S_ISREG(status.st_mode)) return -EINVAL;
    // The name may have been given to something else since: O_NONBLOCK keeps a FIFO put in its
    // place from blocking the open, and the check afterwards refuses it.
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -errno;
    const struct stat before = status;
    // The name may have changed between fstatat and openat, so the opened descriptor is checked to
    // be the same regular file.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !IsSameFile(status, before)) {
        ::close(fd);
        return -EINVAL;
    }
    return fd;
}

}  // namespace velmora
