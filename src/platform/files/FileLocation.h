#pragma once

// Where a file is: a folder held open plus the name's bytes in it. The folder listing hands out
// locations, and every reader and writer takes one, so the *at calls reach a file below any
// depth, with the exact bytes of its name, and no code rebuilds a path string to reopen what it
// already has. A location made from a path alone is reached through that path (relative to the
// current folder when it is not absolute); writers open its folder first (OpenedFolderOf).

#include "platform/files/FolderHandle.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <memory>
#include <string_view>

namespace velmora {

class FileLocation {
public:
    FileLocation() = default;
    FileLocation(const QByteArray& path) : bytes_(path) {}  // NOLINT: implicit by design
    FileLocation(const char* path) : bytes_(path) {}        // NOLINT
    FileLocation(const QString& path);                      // NOLINT
    // An entry of a folder held open; path is its full path, whose last component names it. The
    // file is reached relative to the folder, so the full path may be longer than the system takes.
    FileLocation(std::shared_ptr<const FolderHandle> folder, const QByteArray& path)
        : bytes_(path), folder_(std::move(folder)) {}

    // The full path as the file system spells it, for messages and for other programs.
    const QByteArray& Bytes() const { return bytes_; }
    // The path for display; bytes that are not UTF-8 become replacement characters.
    QString ToString() const;
    // The last component of the path: the name in its folder.
    QByteArray Name() const;
    // For the *at system calls: the folder's descriptor (AT_FDCWD without one), the name in it.
    int AtFolder() const;
    const char* AtName() const;
    const std::shared_ptr<const FolderHandle>& Folder() const { return folder_; }

private:
    QByteArray bytes_;
    std::shared_ptr<const FolderHandle> folder_;
};

// The path of the entry `name` of the folder at path `folder`.
QByteArray ChildPath(const QByteArray& folder, std::string_view name);
inline QByteArray ChildPath(const QByteArray& folder, const QByteArray& name) {
    return ChildPath(folder, std::string_view(name.constData(), std::size_t(name.size())));
}

// The location with its folder held open: the location itself when it has one, else the folder
// its path names (links in the folder part followed, as the user named them). 0, or an errno
// value: EISDIR for a path that names no entry in a folder ("", "x/", "x/.", "x/..").
int OpenedFolderOf(const FileLocation& location, FileLocation& opened);

// Opens a regular file for reading and fills status; the descriptor, or -errno. A symbolic link is
// read as its target. Anything else (a FIFO, a device, a folder) is refused from its status alone
// and never opened: opening a FIFO wakes its writer, opening a device can act on it. A folder
// answers -EINVAL.
int OpenRegularFile(const FileLocation& location, struct stat& status);

}  // namespace velmora
