#pragma once

// Files that sound the same, across every volume of the collection whether its drive is mounted
// or not, from the fingerprints kept beside the collection. Files with the same exact audio hash
// join first (the same file under other tags or names); then each pair of files that share a
// piece of fingerprint (FingerprintPieces.h) is compared at its best alignment, and joins when
// its similarity reaches the threshold. Never all pairs: only files that share a piece.
//
// Memory stays within about 64 bytes per fingerprinted file: the pieces are read from the stores
// in several passes, each taking a share of them, and fingerprints are read only for the pairs
// compared.

#include "core/CollectionTree.h"
#include "search/Duplicates.h"

#include <QString>

namespace velmora {

// Groups of two or more files in tree order, each group's members in tree order.
DuplicateGroups FindAudioDuplicates(const CollectionTree& tree, const QString& collectionFile, double threshold);

// The groups the query asks for: with compareAudio the files that sound the same, split by the
// other respects compared (SplitDuplicateGroups); otherwise FindDuplicates from position 1.
DuplicateGroups FindCollectionDuplicates(const CollectionTree& tree, const DuplicateQuery& query,
                                         const QString& collectionFile, double threshold,
                                         JobProgress* progress = nullptr);

}  // namespace velmora
