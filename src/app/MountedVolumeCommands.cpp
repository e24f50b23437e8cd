/*
 * Tracks which catalogued volumes' drives are mounted and reacts when one comes. The watcher's
 * Changed signal runs MountTableChanged, which calls Refresh. Refresh rebuilds drives_, shows it
 * in the tree model and compares the mounted keys with mounted_ to find drives that just came.
 * Each such drive is either updated at once or offered in the bar. offers_ maps bar offer ids to
 * drive keys until the offer is clicked, declined or withdrawn. A tree model reset also runs
 * Refresh but offers nothing, so drives already mounted then only enter mounted_.
 */
#include "app/MountedVolumeCommands.h"

#include "app/Browser.h"
#include "app/MainWindow.h"
#include "app/ViewTreeModel.h"
#include "app/VolumeScanCommands.h"
#include "browser/BrowserTexts.h"
#include "core/Collection.h"
#include "core/RecordCodec.h"
#include "platform/MountTableWatcher.h"
#include "scan/ui/MountedVolumeBar.h"

#include <QApplication>

namespace velmora {

// watcher_ is parented to this object, so Qt deletes it along with these commands.
MountedVolumeCommands::MountedVolumeCommands(MainWindow& window, Collection& collection, Browser& browser,
                                             VolumeScanCommands& scans, MountedVolumeBar& bar)
    : QObject(&window),
      window_(window),
      collection_(collection),
      browser_(browser),
      scans_(scans),
      bar_(bar),
      watcher_(new MountTableWatcher(this)) {
    connect(watcher_, &MountTableWatcher::Changed, this, &MountedVolumeCommands::MountTableChanged);
    // Positions change with the tree's shape; a collection opened with its drives in place offers
    // nothing.
    connect(&browser_.TreeModel(), &QAbstractItemModel::modelReset, this, [this] { Refresh(); });
    connect(&bar_, &MountedVolumeBar::UpdateClicked, this, &MountedVolumeCommands::UpdateOffered);
    // A declined drive stays in mounted_, so it is offered again only after it goes and comes
    // back.
    connect(&bar_, &MountedVolumeBar::Declined, this, [this](int offer) { offers_.erase(offer); });
}

void MountedVolumeCommands::MountTableChanged() {
    // Refresh must run before the loop: it updates mounted_, so a second Changed signal with the
    // same mounts returns nothing.
    for (const VolumeDrive& drive : Refresh()) {
        // Not over another window: that one may be changing the collection.
        if (window_.AppSettings().UpdateMounted && !QApplication::activeModalWidget()) {
            // UpdateVolume's false result, for a drive already gone, is ignored here.
            UpdateVolume(KeyOf(drive));
        } else {
            Offer(drive);
        }
    }
}

// Example: mounted_ was {A} and the drives now mounted are A and B, so come is [B] and mounted_
// becomes {A, B}. If A had been unplugged instead, an open offer for A would be withdrawn.
std::vector<VolumeDrive> MountedVolumeCommands::Refresh() {
    drives_ = FindVolumeDrives(collection_.Tree(), window_.Volumes(), collection_.CurrentCollection());
    browser_.TreeModel().SetVolumeDrives(drives_);
    std::vector<VolumeDrive> come;
    std::set<DriveKey> mounted;
    for (const VolumeDrive& drive : drives_) {
        if (drive.state != DriveState::kMounted) continue;
        mounted.insert(KeyOf(drive));
        if (!mounted_.contains(KeyOf(drive))) come.push_back(drive);
    }
    mounted_ = std::move(mounted);
    // erase returns the next iterator, which keeps the loop valid while offers are removed.
    for (auto offer = offers_.begin(); offer != offers_.end();) {
        if (mounted_.contains(offer->second)) {
            ++offer;
        } else {
            bar_.Withdraw(offer->first);
            offer = offers_.erase(offer);
        }
    }
    return come;
}

void MountedVolumeCommands::Offer(const VolumeDrive& drive) {
    // Only one offer per drive key exists at a time; a second mount event for the same drive keeps
    // the existing offer.
    for (const auto& [offer, key] : offers_) {
        if (key == KeyOf(drive)) return;
    }
    // Ids only grow, so a click on an old, withdrawn offer cannot match a newer one.
    const int offer = nextOffer_++;
    offers_[offer] = KeyOf(drive);
    bar_.Offer(offer, DisplayedName(RecordName(collection_.Tree().Text(drive.volume))), drive.mountPoint);
}

// An id no longer in offers_ (already withdrawn or declined) is ignored. The entry is erased
// before the update, so a repeated click does nothing.
void MountedVolumeCommands::UpdateOffered(int offer) {
    const auto found = offers_.find(offer);
    if (found == offers_.end()) return;
    const DriveKey key = found->second;
    offers_.erase(found);
    bar_.Withdraw(offer);
    UpdateVolume(key);
}

bool MountedVolumeCommands::UpdateVolume(const DriveKey& key) {
    // The drive is looked up by key rather than by stored position, because positions shift
    // whenever the tree changes.
    for (const VolumeDrive& drive : drives_) {
        if (drive.state == DriveState::kMounted && KeyOf(drive) == key)
            return scans_.UpdateFromSource(drive.volume, drive.source);
    }
    return false;
}

}  // namespace velmora
