#pragma once

// Takes the fingerprints (exact audio hash and acoustic fingerprint) of a catalogued volume's
// files from its source on disk and writes the volume's store. A file whose size, times and inode
// are those of the store keeps its fingerprints without being read; every other file is read and
// decoded, on every processor at once. Files that are no longer catalogued leave the store; a
// catalogued file that cannot be reached now keeps what the store had of it.
//
// A stop request ends the pass after the files being decoded: what was taken is written, so a
// stopped pass loses nothing. A file that cannot be read or decoded gets no fingerprint and is
// named in the summary.

#include "core/CollectionTree.h"
#include "fingerprint/FingerprintStore.h"
#include "scan/SourceVolume.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct FingerprintRequest {
    QByteArray source;  // the volume's source folder on disk, as the file system spells it
    VolumeKey volume;
    QString storeFile;  // FingerprintStoreFile
    int workers = 1;    // decoding threads
};

struct FingerprintFailure {
    QByteArray path;     // on disk
    std::string reason;  // the system's or the decoder's
};

struct FingerprintSummary {
    std::size_t files = 0;  // catalogued files of the volume
    std::size_t taken = 0;  // read and fingerprinted now
    std::size_t kept = 0;   // unchanged since their fingerprints were taken
    std::vector<FingerprintFailure> failures;
    bool stopped = false;
    bool saved = false;  // false: the store could not be written (nothing changed on disk)
};

class FingerprintProgress {
public:
    virtual ~FingerprintProgress() = default;
    // After each file, on the pass's thread: files done of all, and the file's path below the
    // source. Must return quickly.
    virtual void FileDone(std::size_t done, std::size_t total, std::string_view path) = 0;
};

// One decoding thread per processor.
int DefaultFingerprintWorkers();

// The pass over a volume just scanned from `source` into the collection saved as collectionFile.
FingerprintRequest FingerprintRequestFor(const QString& collectionFile, const SourceVolume& source);

// The paths of the volume's files below its source folder, in tree order.
std::vector<std::string> VolumeFilePaths(const CollectionTree& tree, Position volume);

// Takes the fingerprints of the files at these paths (VolumeFilePaths) and writes the store. It
// never reads the collection, so it may run on a thread of its own.
FingerprintSummary FingerprintFiles(const std::vector<std::string>& paths, const FingerprintRequest& request,
                                    FingerprintProgress& progress, std::stop_token stop);

}  // namespace velmora
