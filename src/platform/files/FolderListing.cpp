/*
 * Reads one open folder into a sorted listing for a tree walk, and opens folders by descriptor so
 * the walk can step down, go back up and tell where it is. ListFolder records the folder's device
 * and inode and reads its entries through a duplicate descriptor. KindOf classifies each entry as
 * subfolder, file, unresolved link or skipped. Folders and files are then sorted by locale.
 * OpenParent and the identity overload of OpenFolderAt return a folder only when its device and
 * inode match the known identity.
 */
#include "platform/files/FolderListing.h"

#include "platform/CatalogueNames.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

enum class Kind { Skipped, Folder, File, Unresolved };

// "." and ".." also match, but ListFolder drops them before this is asked.
bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

unsigned char EntryType(mode_t mode) {
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISREG(mode)) return DT_REG;
    if (S_ISLNK(mode)) return DT_LNK;
    return DT_UNKNOWN;
}

// A subfolder on another file system (a mount point) belongs to another volume. Looking at it
// must not trigger an automount either.
bool IsOnDevice(int folder, const char* name, dev_t device) {
    struct stat status {};
    // The root of a mount has another st_dev than the folder listed, so comparing devices finds
    // mount points.
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0 &&
           status.st_dev == device;
}

// What an entry of the folder on device is to the walk. Links are followed only for wanted names,
// and a link to a folder is never a folder; the file type comes from the directory entry when the
// file system gives it, else from the entry's status.
Kind KindOf(int folder, dev_t device, const dirent& entry, const FileNameFilter& wanted) {
    const std::string_view name = entry.d_name;
    unsigned char type = entry.d_type;
    // Some file systems give no type in the entry, and the entry's own status is read instead. If
    // that fails, for example because the entry was removed since readdir, the entry is skipped.
    if (type == DT_UNKNOWN) {
        struct stat status {};
        if (::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
            return Kind::Skipped;
        }
        type = EntryType(status.st_mode);
    }
    if (type == DT_DIR) {
        return !IsHiddenName(name) && IsOnDevice(folder, entry.d_name, device) ? Kind::Folder : Kind::Skipped;
    }
    // The filter runs before any link is followed, so only wanted names cost a stat of their
    // target.
    if (!wanted(name)) return Kind::Skipped;
    if (type == DT_REG) return Kind::File;
    if (type != DT_LNK) return Kind::Skipped;
    struct stat target {};
    // This stat follows the link. A loop (ELOOP) is listed as unresolved; any other failure, such
    // as a dangling link, is skipped.
    if (::fstatat(folder, entry.d_name, &target, 0) != 0) {
        return errno == ELOOP ? Kind::Unresolved : Kind::Skipped;
    }
    return S_ISREG(target.st_mode) ? Kind::File : Kind::Skipped;
}

void SortEntries(std::vector<FolderEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const int order = LocaleCompareText(a.name, b.name);
        // Ties on the locale order fall back to the disk bytes, so names that compare equal, such
        // as ones differing only in case, still sort the same way every time.
        return order != 0 ? order < 0 : a.diskName < b.diskName;
    });
}

std::shared_ptr<FolderHandle> Opened(int fd) { return fd < 0 ? nullptr : std::make_shared<FolderHandle>(fd); }

}  // namespace

std::shared_ptr<FolderHandle> OpenSubfolder(const FolderHandle& folder, const QByteArray& name) {
    // With O_NOFOLLOW, a link put in the subfolder's place fails to open instead of being
    // followed.
    return Opened(::openat(folder.Fd(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

namespace {

std::shared_ptr<FolderHandle> Known(std::shared_ptr<FolderHandle> folder, const FolderIdentity& identity) {
    struct stat status {};
    if (!folder || ::fstat(folder->Fd(), &status) != 0) return nullptr;
    if (FolderIdentity{status.st_dev, status.st_ino} == identity) return folder;
    // A mismatch sets ENOENT so callers read errno as after a failed open. A failed open or fstat
    // leaves its own errno.
    errno = ENOENT;
    return nullptr;
}

}  // namespace

std::shared_ptr<FolderHandle> OpenParent(const FolderHandle& folder, const FolderIdentity& identity) {
    // ".." is opened without O_NOFOLLOW, so the identity check is what confirms it is the parent
    // the walk came from.
    return Known(Opened(::openat(folder.Fd(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), identity);
}

QByteArray PathOfFolder(const FolderHandle& folder) {
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder.Fd());
    QByteArray path(PATH_MAX, '\0');
    // readlink on the descriptor's /proc entry gives the folder's current path. It does not
    // NUL-terminate, so the returned length cuts the buffer.
    const ssize_t length = ::readlink(link.constData(), path.data(), std::size_t(path.size()));
    // A length that fills the buffer may be truncated, and a target without a leading "/" is no
    // absolute path; both give empty.
    if (length <= 0 || length >= path.size() || path[0] != '/') return {};
    path.truncate(length);
    return path;
}

std::shared_ptr<FolderHandle> OpenFolderAt(const QByteArray& path) {
    return Opened(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::shared_ptr<FolderHandle> OpenFolderAt(const QByteArray& path, const FolderIdentity& identity) {
    return Known(OpenFolderAt(path), identity);
}

int ListFolder(const FolderHandle& open, FolderListing& listing, const FileNameFilter& wanted) {
    listing = {};
    struct stat status {};
    if (::fstat(open.Fd(), &status) != 0) return errno;
    // The identity comes from fstat of the open descriptor before reading, so it names the folder
    // actually listed.
    listing.identity = {status.st_dev, status.st_ino};
    // The listing reads through a descriptor of its own; the folder stays open for the walk.
    const int fd = ::fcntl(open.Fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return errno;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    ::rewinddir(folder);
    int error = 0;
    for (;;) {
        // Resetting errno tells the end of the folder (null, errno 0) from a read error (null,
        // errno set).
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            error = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        const Kind kind = KindOf(fd, status.st_dev, *entry, wanted);
        if (kind == Kind::Skipped) continue;
        QByteArray diskName(name.data(), qsizetype(name.size()));
        if (kind == Kind::Unresolved) {
            listing.unresolved.push_back(std::move(diskName));
            continue;
        }
        auto& entries = kind == Kind::Folder ? listing.folders : listing.files;
        entries.push_back({std::move(diskName), CatalogueName(name)});
    }
    ::closedir(folder);
    // On a read error, the listing keeps the entries read so far, unsorted, and the error is
    // returned.
    if (error != 0) return error;
    SortEntries(listing.folders);
    SortEntries(listing.files);
    return 0;
}

int ListFolderAt(const QByteArray& path, FolderListing& listing, const FileNameFilter& wanted) {
    listing = {};
    const std::shared_ptr<FolderHandle> folder = OpenFolderAt(path);
    // When the open fails, errno still holds its reason.
    return folder ? ListFolder(*folder, listing, wanted) : errno;
}

}  // namespace velmora
