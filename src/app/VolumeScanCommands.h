#pragma once

#include "core/CollectionTree.h"

#include <QObject>
#include <QString>

namespace velmora {

class Browser;
class Collection;
class MainWindow;
struct FileRecordOptions;
struct ScanRequest;
struct SourceChoice;

// Add and Update: the commands that scan a source into a volume of the collection. A scan never
// leaves an unfinished volume behind, and an update that finds nothing keeps the old volume.
class VolumeScanCommands : public QObject {
    Q_OBJECT
public:
    VolumeScanCommands(MainWindow& window, Collection& collection, Browser& browser);

    // Asks for a source; when volumes of that source exist, offers to update one of them instead.
    void Add();
    // Add with this folder as the chosen source (a folder dropped on the window); the volume is
    // named after the folder, or after the drive's label for a mount point.
    void AddFolder(const QString& folder);
    // Updates the current volume from its medium when a drive carries it, else from a source the
    // user picks.
    void Update();
    // Updates the volume from its folder on a drive found mounted, without asking; false when it
    // was not updated (cancelled, or no audio files there).
    bool UpdateFromSource(Position volume, const QByteArray& source);

private:
    void AddSource(const SourceChoice& choice);
    bool UpdateFrom(Position volume, ScanRequest request);
    // A scan for the open collection, which keeps what it saw for the next update.
    ScanRequest NewRequest(const QByteArray& source, const QString& customName) const;
    FileRecordOptions RecordOptions() const;
    // Runs the scan; the new volume's position, or kNoPosition when none was made.
    Position Scan(const ScanRequest& request);
    // Refreshes the window after the change and selects the new volume.
    void ShowNewVolume(Position volume);

    MainWindow& window_;
    Collection& collection_;
    Browser& browser_;
};

}  // namespace velmora
