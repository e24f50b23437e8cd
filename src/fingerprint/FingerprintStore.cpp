/*
 * Writes and reads the store file of one volume's fingerprints. FingerprintStoreWriter streams
 * each file's items to a SafeFileWriter right after the magic, keeping entries, names and pieces
 * in memory. Commit then appends them as the index, followed by a 64-byte trailer.
 * FingerprintStoreReader::Open checks the magic, the trailer, the region sizes and the index
 * checksum, and records where each region starts. ForEachEntry and ForEachPieces stream those
 * regions through RegionReader, and ReadItems fetches one entry's items by offset. The free
 * functions derive folder and file names from the collection path and the volume key, and copy
 * stores to a new folder.
 */
#include "fingerprint/FingerprintStore.h"

#include "platform/files/SafeFileWriter.h"
#include "fingerprint/FingerprintPieces.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xxhash.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace velmora {
namespace {

// Trailer, StoredEntry and items reach the disk as raw byte copies, so a big-endian build would
// produce different bytes and is refused.
static_assert(std::endian::native == std::endian::little, "the store is written as the machine holds it");

constexpr char kMagic[8] = {'V', 'L', 'M', 'F', 'P', 'R', 'T', '1'};
constexpr char kIndexMagic[8] = {'V', 'L', 'M', 'F', 'P', 'I', 'X', '1'};
// Open rejects a trailer carrying any other version.
constexpr std::uint32_t kVersion = 1;
// This is the starting size of RegionReader's buffer and the step in which Open hashes the index.
constexpr std::size_t kChunk = 64 * 1024;

// These are the file's last 64 bytes, where Open finds every index region. The field order leaves
// no padding between members.
struct Trailer {
    char magic[8];
    std::uint32_t version;
    std::uint32_t count;
    std::int32_t serial;
    std::uint32_t labelBytes;
    std::uint32_t pathPartBytes;
    std::uint32_t reserved;
    std::uint64_t indexOffset;
    std::uint64_t namesBytes;
    std::uint64_t pieceCount;
    std::uint64_t indexChecksum;
};
static_assert(sizeof(Trailer) == 64);

// Gives the bytes needed to reach the next multiple: size 13 with alignment 8 gives (8 - 5) % 8 =
// 3, and size 16 gives 0.
std::uint64_t Padding(std::uint64_t size, std::uint64_t alignment) { return (alignment - size % alignment) % alignment; }

std::string_view BytesOf(const void* data, std::size_t size) { return {static_cast<const char*>(data), size}; }

// pread may return fewer bytes than asked, so it loops. EINTR retries, while an error or end of
// file (0) gives false.
bool ReadAt(int fd, std::uint64_t offset, void* destination, std::size_t length) {
    auto* bytes = static_cast<char*>(destination);
    while (length > 0) {
        const ssize_t got = ::pread(fd, bytes, length, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        offset += std::uint64_t(got);
        length -= std::size_t(got);
    }
    return true;
}

// Reads a region of the file front to back through a small buffer.
class RegionReader {
public:
    RegionReader(int fd, std::uint64_t offset, std::uint64_t end) : fd_(fd), offset_(offset), end_(end) {}

    // The next length bytes; empty when they cannot be read.
    std::span<const char> Take(std::size_t length) {
        // When too few bytes are buffered, the leftover moves to the front and the buffer grows if
        // length exceeds it. One read then fills as much as the buffer and the region's end allow.
        // The returned span lives in the buffer and is valid only until the next Take. A Take of
        // zero bytes also returns an empty span, so callers that may ask for zero compare sizes.
        if (available_ < length) {
            std::memmove(buffer_.data(), buffer_.data() + at_, available_);
            at_ = 0;
            if (buffer_.size() < length) buffer_.resize(std::max(length, kChunk));
            // For example, a 64 KiB buffer holding 100 leftover bytes, with 1000 bytes left in the
            // region, reads 1000.
            const std::size_t wanted = std::size_t(std::min<std::uint64_t>(buffer_.size() - available_, end_ - offset_));
            if (available_ + wanted < length || !ReadAt(fd_, offset_, buffer_.data() + available_, wanted)) return {};
            offset_ += wanted;
            available_ += wanted;
        }
        const std::span<const char> bytes(buffer_.data() + at_, length);
        at_ += length;
        available_ -= length;
        return bytes;
    }

private:
    int fd_;
    std::uint64_t offset_;
    std::uint64_t end_;
    std::vector<char> buffer_ = std::vector<char>(kChunk);
    std::size_t at_ = 0;
    // at_ marks the first unread byte in buffer_, and available_ counts those that follow it.
    std::size_t available_ = 0;
};

// The next entry of the entries region; none when it cannot be read.
std::optional<StoredEntry> TakeEntry(RegionReader& entries) {
    const std::span<const char> bytes = entries.Take(sizeof(StoredEntry));
    if (bytes.empty()) return std::nullopt;
    StoredEntry entry;
    // The entry is copied out because the bytes in the buffer carry no alignment for StoredEntry.
    std::memcpy(&entry, bytes.data(), sizeof entry);
    return entry;
}

QString HexOf(std::uint64_t value, int digits) { return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')); }

}  // namespace

QString FingerprintFolder(const QString& collectionFile) {
    if (collectionFile.isEmpty()) return UserDataFolder() + QStringLiteral("/unsaved.fingerprints");
    return QFileInfo(collectionFile).absoluteFilePath() + QStringLiteral(".fingerprints");
}

bool CarryFingerprints(const QString& fromCollectionFile, const QString& toCollectionFile) {
    const QDir from(FingerprintFolder(fromCollectionFile));
    const QString to = FingerprintFolder(toCollectionFile);
    // Both names lead to the same folder, so there is nothing to carry, and no store is copied
    // onto itself.
    if (from.absolutePath() == QDir(to).absolutePath()) return true;
    const QStringList stores = from.entryList({QStringLiteral("*.vfp")}, QDir::Files);
    if (stores.isEmpty()) return true;
    // The target folder is created only when there is a store to carry.
    if (!QDir().mkpath(to)) return false;
    bool carried = true;
    for (const QString& name : stores) {
        // A copy that fails halfway never takes the place of the store that was there.
        std::error_code error;
        const std::filesystem::path target = QFile::encodeName(to + u'/' + name).toStdString();
        const std::filesystem::path copy = target.string() + ".part";
        std::filesystem::copy_file(QFile::encodeName(from.filePath(name)).toStdString(), copy,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (!error) std::filesystem::rename(copy, target, error);
        if (error) {
            // The cleanup reuses error, so carried turns false whether or not the .part file could
            // be removed.
            std::filesystem::remove(copy, error);
            carried = false;
        } else if (fromCollectionFile.isEmpty()) {
            // Leaving an unsaved collection's folder: the source store is removed only once its
            // copy is in place.
            QFile::remove(from.filePath(name));
        }
    }
    return carried;
}

QString FingerprintStoreFile(const QString& collectionFile, const VolumeKey& volume) {
    // Label and path part are joined by a newline before hashing, so both shape the name. The
    // serial is printed as the 8 hex digits of its unsigned bits: -1 becomes ffffffff.
    const QByteArray identity = volume.label.toUtf8() + '\n' + QByteArray::fromStdString(volume.pathPart);
    return FingerprintFolder(collectionFile) + u'/' + HexOf(std::uint32_t(volume.serial), 8) + u'-' +
           HexOf(XXH3_64bits(identity.constData(), std::size_t(identity.size())), 16) + QStringLiteral(".vfp");
}

std::vector<QString> FingerprintStoresOfSerial(const QString& collectionFile, std::int32_t serial) {
    const QDir folder(FingerprintFolder(collectionFile));
    std::vector<QString> files;
    // The pattern matches the serial prefix that FingerprintStoreFile writes, with any label and
    // path part, sorted by name.
    const QStringList names = folder.entryList({HexOf(std::uint32_t(serial), 8) + QStringLiteral("-*.vfp")},
                                               QDir::Files, QDir::Name);
    for (const QString& name : names) files.push_back(folder.filePath(name));
    return files;
}

FingerprintStoreWriter::FingerprintStoreWriter(const QString& path, VolumeKey volume)
    : path_(path), volume_(std::move(volume)) {}

FingerprintStoreWriter::~FingerprintStoreWriter() = default;

bool FingerprintStoreWriter::Open() {
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
    file_ = std::make_unique<SafeFileWriter>(path_);
    // The magic goes first, so every itemsOffset and the indexOffset are at least 8.
    if (!file_->Open() || !file_->Write(BytesOf(kMagic, sizeof kMagic))) return false;
    written_ = sizeof kMagic;
    return true;
}

bool FingerprintStoreWriter::Add(std::string_view path, const EntryStamp& stamp, const AudioHash& exact,
                                 std::span<const std::uint32_t> items) {
    if (!file_) return false;
    // Items beyond 65535 are dropped so itemCount fits its 16-bit field, and the pieces come only
    // from the items kept.
    items = items.first(std::min<std::size_t>(items.size(), UINT16_MAX));
    const std::vector<std::uint32_t> pieces = FingerprintPieces(items);
    StoredEntry entry;
    entry.stamp = stamp;
    entry.exact = exact;
    // Offsets are the sizes of names_ and pieces_ before this entry is appended. Both regions
    // therefore lie in entry order, which ForEachEntry and ForEachPieces require.
    entry.nameOffset = std::uint32_t(names_.size());
    entry.nameLength = std::uint32_t(path.size());
    entry.piecesOffset = std::uint32_t(pieces_.size());
    // Only pieceCount pieces are appended below, so the next entry's piecesOffset still matches.
    entry.pieceCount = std::uint16_t(std::min<std::size_t>(pieces.size(), UINT16_MAX));
    entry.itemCount = std::uint16_t(items.size());
    // This is the file position just before this entry's items are written.
    entry.itemsOffset = written_;
    entry.itemsChecksum = XXH32(items.data(), items.size_bytes(), 0);
    if (!file_->Write(BytesOf(items.data(), items.size_bytes()))) return false;
    written_ += items.size_bytes();
    entries_.push_back(entry);
    names_.append(path);
    pieces_.insert(pieces_.end(), pieces.begin(), pieces.begin() + entry.pieceCount);
    return true;
}

bool FingerprintStoreWriter::Commit() {
    if (!file_) return false;
    const QByteArray label = volume_.label.toUtf8();
    std::string index;
    index.append(label.constData(), std::size_t(label.size()));
    index.append(volume_.pathPart);
    // Padding follows the absolute file position (written_ plus the index so far), so entries
    // start on an 8-byte and pieces on a 4-byte file offset. Open recomputes the same padding from
    // indexOffset.
    index.append(Padding(written_ + index.size(), 8), '\0');
    index.append(BytesOf(entries_.data(), entries_.size() * sizeof(StoredEntry)));
    index.append(names_);
    index.append(Padding(written_ + index.size(), 4), '\0');
    index.append(BytesOf(pieces_.data(), pieces_.size() * sizeof(std::uint32_t)));

    Trailer trailer{};
    std::memcpy(trailer.magic, kIndexMagic, sizeof kIndexMagic);
    trailer.version = kVersion;
    trailer.count = std::uint32_t(entries_.size());
    trailer.serial = volume_.serial;
    trailer.labelBytes = std::uint32_t(label.size());
    trailer.pathPartBytes = std::uint32_t(volume_.pathPart.size());
    trailer.indexOffset = written_;
    trailer.namesBytes = names_.size();
    trailer.pieceCount = pieces_.size();
    // The checksum covers the whole index, from the label to the last piece, but not the trailer.
    trailer.indexChecksum = XXH3_64bits(index.data(), index.size());
    // A failed write skips the commit. file_ is reset either way, so any later Add or Commit
    // returns false.
    const bool written = file_->Write(index) && file_->Write(BytesOf(&trailer, sizeof trailer)) &&
                         file_->Commit() != SafeFileWriter::Outcome::Failed;
    file_.reset();
    return written;
}

FingerprintStoreReader::~FingerprintStoreReader() {
    if (fd_ >= 0) ::close(fd_);
}

FingerprintStoreReader::Result FingerprintStoreReader::Open(const QString& path) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // Any open failure other than a missing file counts as damage.
    if (fd_ < 0) return errno == ENOENT ? Result::kMissing : Result::kDamaged;
    struct stat status {};
    Trailer trailer{};
    char magic[sizeof kMagic] = {};
    // The file must hold at least the magic and the trailer, 8 + 64 = 72 bytes.
    if (::fstat(fd_, &status) != 0 || std::uint64_t(status.st_size) < sizeof kMagic + sizeof trailer) return Result::kDamaged;
    size_ = std::uint64_t(status.st_size);
    const std::uint64_t indexEnd = size_ - sizeof trailer;
    if (!ReadAt(fd_, 0, magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        !ReadAt(fd_, indexEnd, &trailer, sizeof trailer) ||
        std::memcmp(trailer.magic, kIndexMagic, sizeof kIndexMagic) != 0 || trailer.version != kVersion ||
        trailer.indexOffset < sizeof kMagic || trailer.indexOffset > indexEnd) {
        return Result::kDamaged;
    }
    // Every size is checked against the room the index has before anything is allocated.
    const std::uint64_t room = indexEnd - trailer.indexOffset;
    const std::uint64_t texts = std::uint64_t(trailer.labelBytes) + trailer.pathPartBytes;
    // These offsets repeat the writer's layout. With indexOffset 1000 and 13 bytes of label and
    // path part, 1013 plus 3 padding bytes puts the entries at 1016.
    entriesOffset_ = trailer.indexOffset + texts + Padding(trailer.indexOffset + texts, 8);
    namesOffset_ = entriesOffset_ + std::uint64_t(trailer.count) * sizeof(StoredEntry);
    piecesOffset_ = namesOffset_ + trailer.namesBytes + Padding(namesOffset_ + trailer.namesBytes, 4);
    // Each field is bounded by room, and the computed end of the pieces must equal the trailer's
    // position exactly. The regions thus fill the index with nothing between them but the padding.
    if (texts > room || trailer.count > room / sizeof(StoredEntry) || trailer.namesBytes > room ||
        trailer.pieceCount > room / sizeof(std::uint32_t) ||
        piecesOffset_ + trailer.pieceCount * sizeof(std::uint32_t) != indexEnd) {
        return Result::kDamaged;
    }
    // The index is hashed in kChunk steps, so it is never held whole. A short read ends the loop
    // and fails the comparison.
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    RegionReader index(fd_, trailer.indexOffset, indexEnd);
    bool read = true;
    for (std::uint64_t left = room; left > 0 && read;) {
        const std::size_t length = std::size_t(std::min<std::uint64_t>(left, kChunk));
        const std::span<const char> bytes = index.Take(length);
        read = !bytes.empty();
        XXH3_64bits_update(state, bytes.data(), bytes.size());
        left -= length;
    }
    const bool intact = read && XXH3_64bits_digest(state) == trailer.indexChecksum;
    XXH3_freeState(state);
    if (!intact) return Result::kDamaged;

    // The label and path part are read again directly; the label is the first labelBytes, and the
    // path part is the rest.
    std::string volumeTexts(std::size_t(texts), '\0');
    if (!ReadAt(fd_, trailer.indexOffset, volumeTexts.data(), volumeTexts.size())) return Result::kDamaged;
    volume_.serial = trailer.serial;
    volume_.label = QString::fromUtf8(volumeTexts.data(), qsizetype(trailer.labelBytes));
    volume_.pathPart = volumeTexts.substr(trailer.labelBytes);
    count_ = trailer.count;
    namesBytes_ = trailer.namesBytes;
    pieceCount_ = trailer.pieceCount;
    return Result::kRead;
}

bool FingerprintStoreReader::ForEachEntry(
    const std::function<void(std::uint32_t, const StoredEntry&, std::string_view)>& take) const {
    // Entries and names are streamed side by side, each through a reader bounded by its own
    // region.
    RegionReader entries(fd_, entriesOffset_, namesOffset_);
    RegionReader names(fd_, namesOffset_, namesOffset_ + namesBytes_);
    std::uint64_t nameAt = 0;
    for (std::uint32_t index = 0; index < count_; ++index) {
        const std::optional<StoredEntry> taken = TakeEntry(entries);
        if (!taken) return false;
        const StoredEntry& entry = *taken;
        // Names lie in entry order, one after the other.
        if (entry.nameOffset != nameAt || entry.nameLength > namesBytes_ - nameAt) return false;
        const std::span<const char> name = names.Take(entry.nameLength);
        if (name.size() != entry.nameLength) return false;
        nameAt += entry.nameLength;
        // The name view points into the names reader's buffer, so it is valid only during the
        // callback.
        take(index, entry, {name.data(), name.size()});
    }
    return true;
}

bool FingerprintStoreReader::ForEachPieces(
    const std::function<void(std::uint32_t, std::span<const std::uint32_t>)>& take) const {
    RegionReader entries(fd_, entriesOffset_, namesOffset_);
    RegionReader pieces(fd_, piecesOffset_, piecesOffset_ + pieceCount_ * sizeof(std::uint32_t));
    std::uint64_t pieceAt = 0;
    std::vector<std::uint32_t> values;
    for (std::uint32_t index = 0; index < count_; ++index) {
        const std::optional<StoredEntry> taken = TakeEntry(entries);
        if (!taken) return false;
        const StoredEntry& entry = *taken;
        // Pieces must follow on from the previous entry's and fit in what remains, just as names
        // do.
        if (entry.piecesOffset != pieceAt || entry.pieceCount > pieceCount_ - pieceAt) return false;
        values.resize(entry.pieceCount);
        const std::span<const char> raw = pieces.Take(entry.pieceCount * sizeof(std::uint32_t));
        if (raw.size() != values.size() * sizeof(std::uint32_t)) return false;
        std::memcpy(values.data(), raw.data(), raw.size());
        pieceAt += entry.pieceCount;
        // values is reused for each entry, so the span is valid only during the callback.
        take(index, values);
    }
    return true;
}

bool FingerprintStoreReader::ReadEntry(std::uint32_t index, StoredEntry& entry) const {
    // The entry is read by its offset alone; its name and pieces are not checked.
    return index < count_ && ReadAt(fd_, entriesOffset_ + std::uint64_t(index) * sizeof entry, &entry, sizeof entry);
}

bool FingerprintStoreReader::ReadItems(const StoredEntry& entry, std::vector<std::uint32_t>& items) const {
    const std::uint64_t bytes = std::uint64_t(entry.itemCount) * sizeof(std::uint32_t);
    // The items are bounded only by the magic and the file size, so the checksum below is what
    // confirms them.
    if (entry.itemsOffset < sizeof kMagic || entry.itemsOffset + bytes > size_) return false;
    items.resize(entry.itemCount);
    return ReadAt(fd_, entry.itemsOffset, items.data(), std::size_t(bytes)) &&
           XXH32(items.data(), std::size_t(bytes), 0) == entry.itemsChecksum;
}

}  // namespace velmora
