#pragma once

// One folder as a scan reads it: its subfolders and its audio files, each in case-insensitive
// alphabetical order. Hidden folders (dot names) and symbolic links to folders are left out, so
// a walk never loops through links; hidden files and links to files are listed as files.
// Subfolders that are mount points of other file systems are left out too: each file system is
// a volume of its own.

#include <QByteArray>

#include <string>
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
    // Entries with an audio extension whose link target cannot be found out (a link loop).
    std::vector<QByteArray> unresolved;
};

// Lists the folder at path into listing (cleared first); 0 on success, else the errno value of
// the failure (the folder cannot be opened or read to its end).
int ListFolder(const QByteArray& path, FolderListing& listing);

}  // namespace velmora
