#pragma once

// What a scan saw of its source, kept so that the next update of the volume reads only what
// changed: every folder and listed audio file in walk order with its name, size, modification
// and change times (nanoseconds) and inode, and for each file whether the volume holds its record.
//
// Entries lie in walk order (a folder, its subfolders with their contents, then its files), so a
// folder's entry is followed by its whole subtree and links past it; the file records of the
// volume lie in the same order, so the n-th catalogued file has the volume's n-th file record.
//
// Stamps are trusted ("settled") only when they cannot hide a change: the change time lies before
// the walk by more than the file system's clock steps, and the times are not all zero. A folder is
// settled only when it was listed completely; then, while its stamps stay the same, no name in
// it was added, removed or renamed, and its listing may be taken from here.
//
// The file: a header, the entries as fixed-size records, then the names and the volume's label
// and path part; read and checked in one go, written atomically by the safe file writer.

#include "platform/VolumeStore.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct ScanStateEntry {
    enum Kind : std::uint8_t { kFolder = 1, kFile = 2 };
    enum Flag : std::uint8_t { kSettled = 1, kCatalogued = 2 };
    static constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;

    EntryStamp stamp;
    std::uint32_t nameOffset = 0;
    std::uint16_t nameLength = 0;
    Kind kind = kFile;
    std::uint8_t flags = 0;
    // A folder: the entry after its subtree. A file: its record's number, or kNoRecord.
    std::uint32_t link = kNoRecord;
    std::uint32_t reserved = 0;

    bool IsFolder() const { return kind == kFolder; }
    bool Settled() const { return (flags & kSettled) != 0; }
};

struct ScanState {
    std::uint64_t settings = 0;     // hash of what shapes records and the walk order
    std::uint64_t volume = 0;       // VolumeContentHash of the volume the scan built
    std::uint32_t fileSystem = 0;   // statfs type of the source's file system
    std::uint32_t records = 0;      // catalogued files
    std::int32_t serial = 0;
    QString label;                  // the file system's label
    std::string pathPart;           // "\Music\Rock"; empty for a whole drive
    std::vector<ScanStateEntry> entries;  // entries[0] is the source folder
    std::string names;                    // each followed by a NUL, for the system calls

    static constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

    std::string_view Name(const ScanStateEntry& entry) const {
        return std::string_view(names).substr(entry.nameOffset, entry.nameLength);
    }
};

// The kept states of a collection's volumes, in the user's cache folder (VolumeStore.h).
inline const QString kScanStateStore = QStringLiteral("scans");
inline QString ScanStateFile(const QString& collectionFile, const VolumeKey& volume) {
    return VolumeStoreFile(kScanStateStore, collectionFile, volume);
}

// Whether a file system's times tell every change (by its statfs type). FAT's modification times go
// in two-second steps and it keeps no change time.
bool FileSystemKeepsTimes(std::uint32_t fileSystem);

enum class ScanStateRead { kRead, kMissing, kDamaged };

// Damaged: unreadable, of another version, or not consistent in itself.
ScanStateRead ReadScanState(const QString& path, ScanState& state);
// Only the identity (serial, label, path part) and the record count: a cheap look at many files.
ScanStateRead ReadScanStateIdentity(const QString& path, ScanState& state);
// Writes the file atomically, creating its folder; 0 or an errno value.
int WriteScanState(const QString& path, const ScanState& state);

// Builds a state in walk order.
class ScanStateBuilder {
public:
    explicit ScanStateBuilder(ScanState& state) : state_(state) {}

    std::uint32_t OpenFolder(std::string_view name, const EntryStamp& stamp, bool settled);
    void CloseFolder(std::uint32_t folder);
    // The folder's listing in the state is not complete (or not to be trusted).
    void Unsettle(std::uint32_t entry) { state_.entries[entry].flags &= ~ScanStateEntry::kSettled; }
    std::uint32_t AddFile(std::string_view name, const EntryStamp& stamp, bool settled);
    void SetCatalogued(std::uint32_t file) { state_.entries[file].flags |= ScanStateEntry::kCatalogued; }
    // Numbers the catalogued files' records in order.
    void Finish();

private:
    std::uint32_t Add(std::string_view name, const EntryStamp& stamp, ScanStateEntry::Kind kind, bool settled);

    ScanState& state_;
};

}  // namespace velmora
