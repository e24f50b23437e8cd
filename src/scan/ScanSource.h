#pragma once

// The scan: one source (a drive's mount point or a folder on it) becomes a new volume. The scan
// builds the volume in a tree of its own and never touches the collection, so it may run on a
// worker thread while the window paints the collection; AddScannedVolume then puts the volume
// into the collection on the collection's own thread, just before the volume it replaces or as
// the last volume. A scan that is stopped early builds nothing.

#include "core/CollectionTree.h"
#include "platform/Volumes.h"
#include "scan/FileAnalyser.h"
#include "scan/ScanProgress.h"

#include <QByteArray>
#include <QString>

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
    // Folders that could not be listed and links that could not be followed, in walk order.
    std::vector<UnreadablePlace> unreadable;
};

// Analysing threads for a scan: two per processor, at least four, so that the waits for files on
// discs, cold drives and network shares overlap.
int DefaultScanWorkers();

// Makes the request an update of the volume at `volume`: the new volume will take its place and,
// scanned from the same folder, keep its name (a label the user gave it).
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
