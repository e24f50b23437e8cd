#pragma once

// The scan: one source (a drive's mount point or a folder on it) becomes a new volume. The scan
// builds the volume in a tree of its own and never touches the collection, so it may run on a
// worker thread while the window paints the collection; AddScannedVolume then puts the volume
// into the collection on the collection's own thread, just before the volume it replaces or as
// the last volume. A scan that is stopped early builds nothing.
//
// A scan for a collection file keeps what it saw of the source (ScanState.h) in the user's cache,
// per collection and volume (VolumeStore.h). An update then reads only new and changed files and
// reuses the records of the others; it reads everything when the kept state is missing, damaged,
// made for another version of the volume, with other settings or on another file system, when the
// file system's times cannot tell changes (FAT), or when a full read is asked for.

#include "core/CollectionTree.h"
#include "platform/Volumes.h"
#include "scan/CataloguedFiles.h"
#include "scan/FileAnalyser.h"
#include "scan/ScanProgress.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct ScanRequest {
    QByteArray source;                      // as the file system spells it
    QString customName;                     // the name the user typed; empty: the volume label
    Position replacedVolume = kNoPosition;  // the volume this scan updates (SetReplacedVolume)
    std::string replacedName;               // its name, read before the scan starts
    bool updateHeader = true;               // false for the temporary volume of a search
    int today = 0;                          // day number of the new volume
    int workers = 0;                        // analysing threads besides the walk; 0: none
    // The collection file the volume belongs to; empty: nothing is kept, everything is read.
    QString collectionFile;
    // What shapes a file's record besides its bytes (RecordSettingsKey); empty: nothing is kept.
    std::string recordSettings;
    bool fullRead = false;  // read every file, whatever was kept
    // The replaced volume's records, copied by SetReplacedVolume.
    std::shared_ptr<const CataloguedFiles> replacedFiles;
};

// How an update used the state kept by the previous scan.
enum class KeptState {
    kNotKept,          // not an update, or nothing is kept for this scan
    kUsed,             // only new and changed files were read
    kFullRead,         // asked for
    kMissing,
    kDamaged,
    kStale,            // made for another version of the volume, other settings or another file system
    kUnreliableTimes,  // the file system's times cannot tell changes (FAT)
};

struct UnreadablePlace {
    QByteArray path;
    int error;  // errno value
};

struct ScanOutcome {
    bool volumeRead = false;  // false: the source's volume could not be read, nothing built
    bool stopped = false;
    // The new volume, the root of a tree of its own; empty when stopped or without audio files.
    CollectionTree volume;
    int files = 0;  // files catalogued
    int filesRead = 0;       // files analysed
    int filesUnchanged = 0;  // files whose record (or skipping) was kept without reading them
    KeptState keptState = KeptState::kNotKept;
    // Why the state of this scan could not be kept (an errno value); 0 when it was, or none is kept.
    int stateError = 0;
    QString stateFile;
    // Folders that could not be listed and links that could not be followed, in walk order.
    std::vector<UnreadablePlace> unreadable;
};

// Analysing threads for a scan: two per processor, at least four, so that the waits for files on
// discs, cold drives and network shares overlap.
int DefaultScanWorkers();

// Makes the request an update of the volume at `volume`: the new volume will take its place and,
// scanned from the same folder, keep its name (a label the user gave it); its records are copied
// for the scan to reuse.
void SetReplacedVolume(ScanRequest& request, const CollectionTree& tree, Position volume);

ScanOutcome ScanSource(const VolumeTable& volumes, const ScanRequest& request, const FileAnalyserFactory& analysers,
                       ScanProgress& progress, std::stop_token stop);

// Puts the scanned volume into the tree, just before the replaced volume (which stays, for the
// caller to delete) or as the last volume, and adjusts the header when the request says so.
// Its position; kNoPosition when the outcome holds no volume.
Position AddScannedVolume(CollectionTree& tree, const ScanRequest& request, ScanOutcome& outcome);

// The header after adding newVolume (a volume record) and, when not empty, removing replaced:
// N1, N2 and N4 changed by the difference, N3 by one for an added volume, N5 the day.
std::string ScannedHeader(std::string_view header, std::string_view newVolume, std::string_view replaced,
                          int day);

}  // namespace velmora
