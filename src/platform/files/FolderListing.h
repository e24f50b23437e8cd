#pragma once

// One folder as a walk reads it: its subfolders and the files whose names a filter wants (the audio
// files of a scan, say), each in case-insensitive alphabetical order. Hidden folders (dot names)
// and symbolic links to folders are left out, so a walk never loops through links; hidden files
// and links to files are listed as files. Subfolders that are mount points of other file systems
// are left out too: each file system is a volume of its own.

#include "platform/files/FolderHandle.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace velmora {

struct FolderEntry {
    QByteArray diskName;  // as the file system spells it
    std::string name;     // as the catalogue stores it (CatalogueName)
};

struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

struct FolderListing {
    FolderIdentity identity;
    std::vector<FolderEntry> folders;
    std::vector<FolderEntry> files;
    // Wanted names whose link target cannot be found out (a link loop).
    std::vector<QByteArray> unresolved;
};

// The files a listing holds, by their names; a link is followed only for a wanted name.
using FileNameFilter = std::function<bool(std::string_view name)>;

// Lists the open folder into listing (cleared first); 0 on success, else the errno value of the
// failure (the folder cannot be read to its end).
int ListFolder(const FolderHandle& folder, FolderListing& listing, const FileNameFilter& wanted);
// The same for the folder at path.
int ListFolderAt(const QByteArray& path, FolderListing& listing, const FileNameFilter& wanted);

// Opens the subfolder `name` of folder (never through a link): null, with errno set, on failure.
std::shared_ptr<FolderHandle> OpenSubfolder(const FolderHandle& folder, const QByteArray& name);
// Opens the folder's parent again, when it is still the folder known by `identity` (the walk may
// have been moved meanwhile): null, with errno set, otherwise.
std::shared_ptr<FolderHandle> OpenParent(const FolderHandle& folder, const FolderIdentity& identity);
// The folder's full path as the system knows it now (links resolved); empty when it cannot tell.
QByteArray PathOfFolder(const FolderHandle& folder);
// Opens the folder at path: null, with errno set, on failure.
std::shared_ptr<FolderHandle> OpenFolderAt(const QByteArray& path);
// The same, when it is still the folder known by `identity`.
std::shared_ptr<FolderHandle> OpenFolderAt(const QByteArray& path, const FolderIdentity& identity);

}  // namespace velmora
