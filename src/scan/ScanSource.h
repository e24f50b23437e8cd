#pragma once

// The scan: one source (a drive's mount point or a folder on it) becomes a new volume node of the
// collection tree. The volume is built aside and enters the tree in one step, just before the
// volume it replaces or as the last volume; a scan that is stopped early leaves its unfinished
// node there too (its text only the name), so callers know by the tree's node count whether a
// node was added, as with any scan.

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
    Position replacedVolume = kNoPosition;  // the volume this scan updates
    bool updateHeader = true;               // false for the temporary volume of a search
    int today = 0;                          // day number of the new volume
    int workers = 0;                        // analysing threads besides the walk; 0: none
};

struct UnreadablePlace {
    QByteArray path;
    int error;  // errno value
};

struct ScanOutcome {
    bool volumeRead = false;  // false: the source's volume could not be read, nothing added
    bool stopped = false;
    Position volume = kNoPosition;  // the new node; none when the source holds no audio file
    int files = 0;                  // files catalogued
    // Folders that could not be listed and links that could not be followed, in walk order.
    std::vector<UnreadablePlace> unreadable;
};

// Analysing threads for a scan: two per processor, at least four, so that the waits for files on
// discs, cold drives and network shares overlap.
int DefaultScanWorkers();

ScanOutcome ScanSource(CollectionTree& tree, const VolumeTable& volumes, const ScanRequest& request,
                       const FileAnalyserFactory& analysers, ScanProgress& progress, std::stop_token stop);

// The header after adding newVolume (a volume record) and, when not empty, removing replaced:
// N1, N2 and N4 changed by the difference, N3 by one for an added volume, N5 the day.
std::string ScannedHeader(std::string_view header, std::string_view newVolume, std::string_view replaced,
                          int day);

// After a scan that was stopped: removes the unfinished volume at position when the tree holds
// more nodes than nodesBefore, the count noted before the scan.
void RemoveUnfinishedVolume(CollectionTree& tree, int nodesBefore, Position position);

}  // namespace velmora
