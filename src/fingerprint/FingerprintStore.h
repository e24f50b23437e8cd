#pragma once

// The fingerprints of one catalogued volume's files, kept beside the collection (whose format
// has no room for them) in a folder named after it:
//
//   music.col.fingerprints/<serial>-<hash of label and path part>.vfp
//
// so that moving or copying the collection with its folder keeps them, two collections that
// catalogue one drive keep theirs apart, and every scan of one volume finds the same file. A file
// is known by its path below the volume's source folder, as the file system spells it, with its
// size, modification and change times (nanoseconds) and inode: a later scan takes a fingerprint
// again only where these changed.
//
// The file, about 2 KB per audio file: "VLMFPRT1", the fingerprint items of every file, then the
// index (label, path part, one fixed-size entry per file, the names, the pieces), then a trailer
// that locates the index and holds its checksum. Written front to back through the safe file
// writer, so the items need not wait in memory; read index first, items only where compared.

#include "fingerprint/AudioPayload.h"
#include "platform/VolumeStore.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class SafeFileWriter;

// "music.col.fingerprints" beside "music.col"; for a collection not saved yet (no file),
// "unsaved.fingerprints" in the user's data folder, until its first save carries them over.
QString FingerprintFolder(const QString& collectionFile);
// After a collection was saved under another name: its fingerprints follow it, moved from the
// folder of a collection not saved before, else copied (each store replaced whole). False when
// one could not be carried.
bool CarryFingerprints(const QString& fromCollectionFile, const QString& toCollectionFile);
QString FingerprintStoreFile(const QString& collectionFile, const VolumeKey& volume);
// The store files of the folder whose volume has this serial number.
std::vector<QString> FingerprintStoresOfSerial(const QString& collectionFile, std::int32_t serial);

struct StoredEntry {
    EntryStamp stamp;
    AudioHash exact;
    std::uint32_t nameOffset = 0;  // in the names
    std::uint32_t nameLength = 0;
    std::uint32_t piecesOffset = 0;  // in the pieces
    std::uint16_t pieceCount = 0;
    std::uint16_t itemCount = 0;
    std::uint64_t itemsOffset = 0;  // in the file
    std::uint32_t itemsChecksum = 0;
    std::uint32_t reserved = 0;
};
static_assert(sizeof(StoredEntry) == 80);

class FingerprintStoreWriter {
public:
    FingerprintStoreWriter(const QString& path, VolumeKey volume);
    ~FingerprintStoreWriter();
    FingerprintStoreWriter(const FingerprintStoreWriter&) = delete;
    FingerprintStoreWriter& operator=(const FingerprintStoreWriter&) = delete;

    // Creates the folder and the temporary file; false when either fails.
    bool Open();
    // The file at path (below the volume's source folder). False once a write has failed.
    bool Add(std::string_view path, const EntryStamp& stamp, const AudioHash& exact,
             std::span<const std::uint32_t> items);
    // Writes the index and puts the file in its place; false when any step failed (the file that
    // was there stays as it was).
    bool Commit();
    std::size_t Count() const { return entries_.size(); }

private:
    QString path_;
    VolumeKey volume_;
    std::unique_ptr<SafeFileWriter> file_;
    std::uint64_t written_ = 0;
    std::vector<StoredEntry> entries_;
    std::string names_;
    std::vector<std::uint32_t> pieces_;
};

// Reads a store: Open checks the trailer and the index; entries, names and pieces are then read
// front to back in small pieces, and the items of single entries on demand.
class FingerprintStoreReader {
public:
    FingerprintStoreReader() = default;
    ~FingerprintStoreReader();
    FingerprintStoreReader(const FingerprintStoreReader&) = delete;
    FingerprintStoreReader& operator=(const FingerprintStoreReader&) = delete;

    enum class Result { kRead, kMissing, kDamaged };
    Result Open(const QString& path);
    const VolumeKey& Volume() const { return volume_; }
    std::uint32_t Count() const { return count_; }

    // Each entry with its name, in order; false when a read fails.
    bool ForEachEntry(const std::function<void(std::uint32_t index, const StoredEntry& entry, std::string_view name)>& take) const;
    // Each entry's pieces, in order; false when a read fails.
    bool ForEachPieces(const std::function<void(std::uint32_t index, std::span<const std::uint32_t> pieces)>& take) const;
    bool ReadEntry(std::uint32_t index, StoredEntry& entry) const;
    // False when they cannot be read or fail their checksum.
    bool ReadItems(const StoredEntry& entry, std::vector<std::uint32_t>& items) const;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    VolumeKey volume_;
    std::uint32_t count_ = 0;
    std::uint64_t entriesOffset_ = 0;
    std::uint64_t namesOffset_ = 0;
    std::uint64_t namesBytes_ = 0;
    std::uint64_t piecesOffset_ = 0;
    std::uint64_t pieceCount_ = 0;
};

}  // namespace velmora
