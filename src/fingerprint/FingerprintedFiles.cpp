/*
 * Matches the catalogued volumes of a collection tree with their fingerprint stores, and each
 * volume's files with the store's entries, then counts the files left without a match.
 * OpenVolumeStore picks one store file for a volume. ForEachFingerprintedFile reads that store's
 * entries twice: the first pass builds a table of path hashes and sizes sorted by hash, and the
 * second hands each matched file to the caller as the reader walks its entries again.
 * CountUnfingerprintedFiles runs both over every volume, and StatisticsWithFingerprints appends
 * the count as one extra row.
 */
#include "fingerprint/FingerprintedFiles.h"

#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "fingerprint/VolumeFiles.h"

#include <xxhash.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

// Paths are matched by this 64-bit hash alone, so the table built from a store holds no strings.
std::uint64_t PathHash(std::string_view path) { return XXH3_64bits(path.data(), path.size()); }

// One store entry reduced to what matching needs: its path hash, its index in the store and its
// size in whole KiB. It is ordered by hash only, so lower_bound can search a sorted table of them.
struct Keyed {
    std::uint64_t pathHash;
    std::uint32_t entry;
    std::int32_t sizeKiB;
    bool operator<(const Keyed& other) const { return pathHash < other.pathHash; }
};

// The part before the first backslash, or the whole name when there is none, since find then
// returns npos; "Disk1\Music\Rock" gives "Disk1".
std::string_view LabelOf(std::string_view volumeName) { return volumeName.substr(0, volumeName.find('\\')); }

}  // namespace

VolumeStore OpenVolumeStore(const CollectionTree& tree, Position volume, const QString& collectionFile) {
    RecordNumberFields numbers{};
    const std::string_view text = tree.Text(volume);
    RecordNumbers(text, numbers);
    const std::string_view name = RecordName(text);
    const std::string_view pathPart = name.substr(LabelOf(name).size());  // "\Music\Rock" or empty
    VolumeStore found{volume, nullptr};
    // Every store file filed under the serial taken from the record's sixth number field is tried
    // in turn.
    for (const QString& file : FingerprintStoresOfSerial(collectionFile, numbers[5])) {
        auto reader = std::make_unique<FingerprintStoreReader>();
        if (reader->Open(file) != FingerprintStoreReader::Result::kRead || reader->Volume().pathPart != pathPart) continue;
        // Two drives with one serial: the label tells them apart where the volume still bears it.
        const bool sameLabel = reader->Volume().label == QString::fromUtf8(LabelOf(name).data(), qsizetype(LabelOf(name).size()));
        // Without a label match, the first readable store with the right path part is kept; a
        // store with the same label replaces it and ends the search. When nothing qualifies,
        // found.reader stays null.
        if (!found.reader || sameLabel) found.reader = std::move(reader);
        if (sameLabel) break;
    }
    return found;
}

bool ForEachFingerprintedFile(const CollectionTree& tree, const VolumeStore& store,
                              const std::function<void(Position, std::uint32_t, const StoredEntry&)>& take) {
    if (!store.reader) return false;
    std::vector<Keyed> keys;
    keys.reserve(store.reader->Count());
    if (!store.reader->ForEachEntry([&](std::uint32_t index, const StoredEntry& entry, std::string_view name) {
            // Integer division keeps whole KiB: 5,000,000 bytes gives 4882, which is later
            // compared with the first number field of the file's record.
            keys.push_back({PathHash(name), index, std::int32_t(entry.stamp.size / 1024)});
        })) {
        return false;
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::pair<std::uint32_t, Position>> matches;  // entry, file
    // A file whose path hash is absent from the table, or whose record size differs from the
    // entry's KiB size, gets no match. Each file adds at most one pair.
    ForEachVolumeFile(tree, store.volume, [&](Position file, std::string_view path) {
        const Keyed key{PathHash(path), 0, 0};
        const auto found = std::lower_bound(keys.begin(), keys.end(), key);
        if (found == keys.end() || found->pathHash != key.pathHash) return;
        RecordNumberFields numbers{};
        RecordNumbers(tree.Text(file), numbers);
        if (numbers[0] == found->sizeKiB) matches.emplace_back(found->entry, file);
    });
    // Frees the table before the second pass.
    keys = {};
    // Sorting by entry index lets one cursor advance as the second pass walks the entries, and
    // every file matched to the same entry is passed.
    std::sort(matches.begin(), matches.end());
    auto next = matches.begin();
    // The result is whatever this second pass returns; take receives the StoredEntry as the reader
    // yields it here.
    return store.reader->ForEachEntry([&](std::uint32_t index, const StoredEntry& entry, std::string_view) {
        for (; next != matches.end() && next->first == index; ++next) take(next->second, index, entry);
    });
}

std::size_t CountUnfingerprintedFiles(const CollectionTree& tree, const QString& collectionFile) {
    std::size_t files = 0;
    std::size_t fingerprinted = 0;
    // The volumes are the children of node 0.
    for (Position volume = tree.FirstChild(0); volume != kNoPosition; volume = tree.NextSibling(volume)) {
        ForEachVolumeFile(tree, volume, [&](Position, std::string_view) { ++files; });
        const VolumeStore store = OpenVolumeStore(tree, volume, collectionFile);
        ForEachFingerprintedFile(tree, store, [&](Position, std::uint32_t, const StoredEntry&) { ++fingerprinted; });
    }
    // Each file adds at most one match, so the difference never drops below zero. A volume without
    // a store counts all its files.
    return files - fingerprinted;
}

std::vector<StatisticRow> StatisticsWithFingerprints(const CollectionTree& tree, const QString& collectionFile) {
    const auto figures = CollectionStatistics(tree);
    std::vector<StatisticRow> rows(figures.begin(), figures.end());
    // The label, then the count, a space and the Files text.
    rows.push_back({MessageText(Msg::NotFingerprinted),
                    QString::number(CountUnfingerprintedFiles(tree, collectionFile)) + u' ' + MessageText(Msg::Files)});
    return rows;
}

}  // namespace velmora
