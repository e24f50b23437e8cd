/*
 * Stores a ScanState on disk and reads it back, and builds a ScanState in walk order during a
 * scan. The file is an 80-byte header, then the label and path part padded to eight bytes, then
 * the entries as raw 48-byte records, then the NUL-terminated names. Read accepts the file only
 * when its length matches the header exactly and both hashes agree. A full read also requires the
 * entries to nest correctly. ScanStateBuilder appends entries as the walk meets them: CloseFolder
 * runs after a folder's subtree, and Finish runs after every SetCatalogued and before the state is
 * written.
 */
#include "scan/ScanState.h"

#include "platform/StableHash.h"
#include "platform/files/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

constexpr char kMagic[8] = {'V', 'L', 'M', 'S', 'C', 'A', 'N', '\n'};
constexpr std::uint32_t kVersion = 1;

// Written and read as raw memory in native byte order; the size check fixes the layout, so any
// change to the struct fails to compile rather than misreading old files.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t entrySize;
    std::uint64_t identityHash;  // of the label and the path part
    std::uint64_t bodyHash;      // of the entries and the names (BodyHash)
    std::uint64_t settings;
    std::uint64_t volume;
    std::uint32_t fileSystem;
    std::uint32_t records;
    std::int32_t serial;
    std::uint32_t entries;
    std::uint32_t namesSize;
    std::uint32_t labelSize;
    std::uint32_t pathPartSize;
    std::uint32_t reserved;
};
static_assert(sizeof(Header) == 80);
static_assert(sizeof(ScanStateEntry) == 48);

// After the header: the label and the path part, padded to eight bytes; the entries; the names.
std::size_t IdentitySize(const Header& header) {
    // Example: a 5-byte label and a 12-byte path part take 17 bytes, rounded up to 24; 16 bytes
    // stay 16.
    return (std::size_t(header.labelSize) + header.pathPartSize + 7) / 8 * 8;
}
std::size_t BodySize(const Header& header) {
    return std::size_t(header.entries) * sizeof(ScanStateEntry) + header.namesSize;
}

std::string_view BytesOf(const std::vector<ScanStateEntry>& entries) {
    // Entries are hashed and written byte for byte as they lie in memory, reserved field included.
    return {reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(ScanStateEntry)};
}

std::uint64_t BodyHash(const ScanState& state) {
    return CombineHashes(StableHash(BytesOf(state.entries)), StableHash(state.names));
}

bool ReadFully(int fd, char* data, std::size_t size) {
    // Loops over short reads and retries on EINTR; end of file or any other error before size
    // bytes arrive gives false.
    while (size > 0) {
        const ssize_t count = ::read(fd, data, size);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        data += count;
        size -= std::size_t(count);
    }
    return true;
}

// Every link stays inside the file and every folder's subtree inside its parent's.
bool Consistent(const ScanState& state) {
    const std::vector<ScanStateEntry>& entries = state.entries;
    // The first entry must be the source folder, and its subtree must span every entry.
    if (entries.empty() || !entries[0].IsFolder() || entries[0].link != entries.size()) return false;
    std::vector<std::uint32_t> open;  // the ends of the folders around the entry
    std::uint32_t record = 0;
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        const ScanStateEntry& entry = entries[i];
        while (!open.empty() && open.back() == i) open.pop_back();
        // Each name is followed by a NUL and holds none.
        const std::size_t nameEnd = std::size_t(entry.nameOffset) + entry.nameLength;
        // Testing nameEnd against the size first keeps the NUL check inside the string.
        if (nameEnd >= state.names.size() || state.names[nameEnd] != '\0' ||
            state.Name(entry).find('\0') != std::string_view::npos) {
            return false;
        }
        if (entry.kind == ScanStateEntry::kFolder) {
            // A folder's end must lie after itself and not past its parent's end. Example: inside
            // a parent ending at 10, a child with link 12 fails. An empty folder at i has link
            // i+1.
            if (entry.link <= i || (!open.empty() && entry.link > open.back())) return false;
            open.push_back(entry.link);
        } else if (entry.kind == ScanStateEntry::kFile) {
            const bool catalogued = (entry.flags & ScanStateEntry::kCatalogued) != 0;
            // Catalogued files must carry record numbers 0, 1, 2… in entry order; every other file
            // must carry kNoRecord.
            if (catalogued ? entry.link != record++ : entry.link != ScanStateEntry::kNoRecord) return false;
        } else {
            return false;
        }
    }
    return record == state.records;
}

ScanStateRead Read(const QString& path, ScanState& state, bool identityOnly) {
    // Cleared first and again on each failure, so a caller never sees part of a damaged file.
    state = {};
    // Only ENOENT counts as missing; any other failure to open, such as a symbolic link refused by
    // O_NOFOLLOW, counts as damaged.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? ScanStateRead::kMissing : ScanStateRead::kDamaged;
    struct stat status {};
    Header header{};
    std::string identity;
    // The header is read only after the file proves large enough to hold it. The exact length test
    // rejects a truncated or extended file before anything else is read.
    bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                std::size_t(status.st_size) >= sizeof header &&
                ReadFully(fd, reinterpret_cast<char*>(&header), sizeof header) &&
                std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.version == kVersion &&
                header.entrySize == sizeof(ScanStateEntry) &&
                std::size_t(status.st_size) == sizeof header + IdentitySize(header) + BodySize(header);
    if (read) {
        identity.resize(IdentitySize(header));
        // The identity is checked even for a quick identity-only look; the body is not read then.
        read = ReadFully(fd, identity.data(), identity.size()) && StableHash(identity) == header.identityHash;
    }
    if (read && !identityOnly) {
        state.entries.resize(header.entries);
        state.names.resize(header.namesSize);
        read = ReadFully(fd, reinterpret_cast<char*>(state.entries.data()), BytesOf(state.entries).size()) &&
               ReadFully(fd, state.names.data(), state.names.size()) && BodyHash(state) == header.bodyHash;
    }
    ::close(fd);
    if (!read) {
        state = {};
        return ScanStateRead::kDamaged;
    }

    state.settings = header.settings;
    state.volume = header.volume;
    state.fileSystem = header.fileSystem;
    state.records = header.records;
    state.serial = header.serial;
    // The label is the first labelSize bytes and the path part follows; padding after them is
    // ignored.
    state.label = QString::fromUtf8(identity.data(), header.labelSize);
    state.pathPart.assign(identity.data() + header.labelSize, header.pathPartSize);
    // An identity-only read leaves entries empty and skips the structure check.
    if (!identityOnly && !Consistent(state)) {
        state = {};
        return ScanStateRead::kDamaged;
    }
    return ScanStateRead::kRead;
}

}  // namespace

bool FileSystemKeepsTimes(std::uint32_t fileSystem) {
    constexpr std::uint32_t kMsdos = 0x4d44, kExfat = 0x2011BAB0;
    // Only these two statfs types report false; every other value, 0 included, reports true.
    return fileSystem != kMsdos && fileSystem != kExfat;
}

ScanStateRead ReadScanState(const QString& path, ScanState& state) { return Read(path, state, false); }

ScanStateRead ReadScanStateIdentity(const QString& path, ScanState& state) { return Read(path, state, true); }

int WriteScanState(const QString& path, const ScanState& state) {
    const QByteArray label = state.label.toUtf8();
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.entrySize = sizeof(ScanStateEntry);
    header.settings = state.settings;
    header.volume = state.volume;
    header.fileSystem = state.fileSystem;
    header.records = state.records;
    header.serial = state.serial;
    header.entries = std::uint32_t(state.entries.size());
    header.namesSize = std::uint32_t(state.names.size());
    header.labelSize = std::uint32_t(label.size());
    header.pathPartSize = std::uint32_t(state.pathPart.size());

    std::string identity(label.constData(), std::size_t(label.size()));
    identity += state.pathPart;
    // Padded with NULs exactly as Read expects, and the hash covers the padding too.
    identity.resize(IdentitySize(header), '\0');
    header.identityHash = StableHash(identity);
    header.bodyHash = BodyHash(state);

    // Any failure to create the folder is reported as EACCES.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return EACCES;
    SafeFileWriter writer(path);
    if (!writer.Open() || !writer.Write({reinterpret_cast<const char*>(&header), sizeof header}) ||
        !writer.Write(identity) || !writer.Write(BytesOf(state.entries)) || !writer.Write(state.names) ||
        writer.Commit() == SafeFileWriter::Outcome::Failed) {
        // EIO stands in when the writer failed without an errno of its own.
        return writer.Error() != 0 ? writer.Error() : EIO;
    }
    return 0;
}

std::uint32_t ScanStateBuilder::Add(std::string_view name, const EntryStamp& stamp, ScanStateEntry::Kind kind,
                                    bool settled) {
    // The name goes to the end of names with a NUL after it. Example: with names "a\0", adding
    // "bc" gives offset 2, length 2 and names "a\0bc\0". The link stays kNoRecord until
    // CloseFolder or Finish sets it.
    ScanStateEntry entry;
    entry.stamp = stamp;
    entry.nameOffset = std::uint32_t(state_.names.size());
    entry.nameLength = std::uint16_t(name.size());
    entry.kind = kind;
    entry.flags = settled ? ScanStateEntry::kSettled : 0;
    state_.names += name;
    state_.names += '\0';
    state_.entries.push_back(entry);
    return std::uint32_t(state_.entries.size() - 1);
}

std::uint32_t ScanStateBuilder::OpenFolder(std::string_view name, const EntryStamp& stamp, bool settled) {
    return Add(name, stamp, ScanStateEntry::kFolder, settled);
}

void ScanStateBuilder::CloseFolder(std::uint32_t folder) {
    // Must run after the folder's whole subtree is added: the current entry count becomes the
    // index of the entry after the subtree.
    state_.entries[folder].link = std::uint32_t(state_.entries.size());
}

std::uint32_t ScanStateBuilder::AddFile(std::string_view name, const EntryStamp& stamp, bool settled) {
    return Add(name, stamp, ScanStateEntry::kFile, settled);
}

void ScanStateBuilder::Finish() {
    std::uint32_t record = 0;
    // Recomputes every file's link from its flag, so the numbers follow entry order regardless of
    // when SetCatalogued was called.
    for (ScanStateEntry& entry : state_.entries) {
        if (entry.kind != ScanStateEntry::kFile) continue;
        entry.link = (entry.flags & ScanStateEntry::kCatalogued) != 0 ? record++ : ScanStateEntry::kNoRecord;
    }
    state_.records = record;
}

}  // namespace velmora
