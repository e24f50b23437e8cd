#pragma once

// The catalogued files that have fingerprints: each volume of the collection is matched with its
// store (FingerprintStore.h) by serial number and path part (and label, where two drives share
// a serial), and each of its files with the store's entry of the same path. An entry whose size
// no longer agrees with the file's record (the volume was updated without fingerprints) does not
// count.

#include "core/CollectionTree.h"
#include "fingerprint/FingerprintStore.h"
#include "search/Statistics.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velmora {

// A volume of the collection and its store, open for reading.
struct VolumeStore {
    Position volume = kNoPosition;
    std::unique_ptr<FingerprintStoreReader> reader;
};

// The store of the volume; none when it has none (or only a damaged one).
VolumeStore OpenVolumeStore(const CollectionTree& tree, Position volume, const QString& collectionFile);

// Each file of the store's volume that has an entry, in tree order; false when the store cannot
// be read.
bool ForEachFingerprintedFile(const CollectionTree& tree, const VolumeStore& store,
                              const std::function<void(Position file, std::uint32_t entry, const StoredEntry&)>& take);

// Catalogued files of the whole collection without fingerprints.
std::size_t CountUnfingerprintedFiles(const CollectionTree& tree, const QString& collectionFile);

// The seven figures of CollectionStatistics, then the row of those files: "Not fingerprinted",
// "12 File(s)".
std::vector<StatisticRow> StatisticsWithFingerprints(const CollectionTree& tree, const QString& collectionFile);

}  // namespace velmora
