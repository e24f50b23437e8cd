#pragma once

// Files kept per catalogued volume outside the collection file (whose format has no room for
// them): what the last scan saw of each file, and any other per-file store. Each lies in the
// user's cache folder, in a folder per collection file, and is named after the volume's serial
// number and a hash of its label and path part:
//
//   ~/.cache/Velmora/<store>/<hash of the collection's absolute path>/<serial>-<hash>
//
// so every store of one volume of one collection is found by the same key, and two collections
// that catalogue the same drive keep their files apart. Inside a store, a file is known by its
// path below the volume's source folder, as the file system spells it.

#include <QString>

#include <cstdint>
#include <string>

namespace velmora {

// What tells one state of a file in a volume from another, as the per-volume stores keep it.
struct EntryStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970
    std::int64_t changed = 0;
    std::uint64_t inode = 0;
    bool operator==(const EntryStamp&) const = default;
};

struct VolumeKey {
    std::int32_t serial = 0;
    QString label;         // the file system's label, as the drive reports it
    std::string pathPart;  // "\Music\Rock" as the catalogue stores it; empty for a whole drive
};

// The folder holding every store file of the collection (an absolute path; not created here).
QString VolumeStoreFolder(const QString& store, const QString& collectionFile);
QString VolumeStoreFile(const QString& store, const QString& collectionFile, const VolumeKey& volume);

}  // namespace velmora
