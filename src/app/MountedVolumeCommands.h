#pragma once

#include "scan/VolumeDrives.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace velmora {

class Browser;
class Collection;
class MainWindow;
class MountedVolumeBar;
class MountTableWatcher;
class VolumeScanCommands;

// Notices catalogued drives as they come: watches the mount table, shows in the browser which
// volumes' drives are mounted, and offers in the bar above the browser to update a volume whose
// drive was just mounted (or, with the setting UpdateMounted, updates it at once). Drives that
// were mounted already when the collection was opened are shown, not offered.
class MountedVolumeCommands : public QObject {
    Q_OBJECT
public:
    MountedVolumeCommands(MainWindow& window, Collection& collection, Browser& browser, VolumeScanCommands& scans,
                          MountedVolumeBar& bar);

    // Each volume's drive as last seen, in collection order.
    const std::vector<VolumeDrive>& Drives() const { return drives_; }

    // Looks at the drives again after the mount table changed: offers the volumes whose drive
    // came since the last look, withdraws those whose drive went.
    void MountTableChanged();

private:
    // A volume's drive and folder, which stay while positions change.
    using DriveKey = std::tuple<std::int32_t, QString, QByteArray>;
    static DriveKey KeyOf(const VolumeDrive& drive) { return {drive.serial, drive.label, drive.source}; }

    // Reads the drives again; returns those mounted now that were not at the last look.
    std::vector<VolumeDrive> Refresh();
    void Offer(const VolumeDrive& drive);
    void UpdateOffered(int offer);
    // Updates the volume when its drive is still where it was offered; false otherwise.
    bool UpdateVolume(const DriveKey& key);

    MainWindow& window_;
    Collection& collection_;
    Browser& browser_;
    VolumeScanCommands& scans_;
    MountedVolumeBar& bar_;
    MountTableWatcher* watcher_;
    std::vector<VolumeDrive> drives_;
    std::set<DriveKey> mounted_;
    std::map<int, DriveKey> offers_;
    int nextOffer_ = 0;
};

}  // namespace velmora
