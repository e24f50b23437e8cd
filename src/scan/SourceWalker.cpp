/*
 * Implements the depth-first walk. WalkSource opens the source and calls Walk, which opens the
 * folder's entry in the new state and gets its children through Children, either reused from the
 * previous state or listed afresh. Walk then walks each subfolder through WalkSubfolder and hands
 * each file to AddFile. WalkSubfolder drops the walk's reference to the parent before it descends
 * and reopens the parent afterwards, through the subfolder's ".." or by path. ancestors_ holds the
 * identities of the folders being walked, and settledBefore_, fixed at construction, decides which
 * stamps a later update may trust.
 */
#include "scan/SourceWalker.h"

#include "audio/AudioFormats.h"
#include "core/RecordCodec.h"
#include "platform/BytesView.h"
#include "platform/CatalogueNames.h"
#include "platform/files/FileLocation.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace velmora {
namespace {

constexpr std::uint32_t kNoEntry = ScanState::kNoEntry;
// These are the fields the walk reads: the type for the S_ISDIR and S_ISREG checks, and the size,
// the two times and the inode for the stamp.
constexpr unsigned kStampFields = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_INO;

// Joins seconds and nanoseconds into one count, so stamps compare as single integers; e.g. 12 s
// and 5 ns give 12000000005.
std::int64_t Nanoseconds(const statx_timestamp& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

EntryStamp StampOf(const struct statx& status) {
    return {status.stx_size, Nanoseconds(status.stx_mtime), Nanoseconds(status.stx_ctime), status.stx_ino};
}

FolderIdentity IdentityOf(const struct statx& status) {
    return {makedev(status.stx_dev_major, status.stx_dev_minor), ino_t(status.stx_ino)};
}

// AT_STATX_SYNC_AS_STAT makes statx sync with the file system exactly as stat would.
int StatAt(int folder, const char* name, int flags, struct statx& status) {
    return ::statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, kStampFields, &status);
}

}  // namespace

struct SourceWalker::Child {
    std::string_view name;                          // as the file system spells it, NUL-terminated
    std::uint32_t old = kNoEntry;                   // its entry in the previous state
    const std::string* catalogueName = nullptr;     // from a listing; null: made from the name

    std::string CatalogueNameOf() const { return catalogueName ? *catalogueName : CatalogueName(name); }
};

SourceWalker::SourceWalker(AnalysisPipeline& pipeline, ScanStateBuilder& state, const PreviousScan* previous,
                           std::vector<QByteArray> mountPoints, ScanProgress& progress, std::stop_token stop,
                           ScanOutcome& outcome)
    : pipeline_(pipeline),
      state_(state),
      previous_(previous),
      mountPoints_(std::move(mountPoints)),
      progress_(progress),
      stop_(std::move(stop)),
      outcome_(outcome) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // This is the walk's start time less kSettleTime, in nanoseconds; e.g. a walk starting at 1000
    // s 200 ns with a one-second settle time gets 999000000200.
    settledBefore_ = std::int64_t(now.tv_sec - kSettleTime.count()) * 1'000'000'000 + now.tv_nsec;
}

bool SourceWalker::WalkSource(const QByteArray& path) {
    std::shared_ptr<FolderHandle> folder = OpenFolderAt(path);
    struct statx status {};
    // An empty name with AT_EMPTY_PATH stats the opened folder itself, so the stamp and identity
    // are those of the folder actually held.
    if (!folder || StatAt(folder->Fd(), "", AT_EMPTY_PATH, status) != 0) {
        // After a stop request, the failure is not recorded as unreadable and the walk reports
        // that it was stopped.
        if (stop_.stop_requested()) return false;
        outcome_.unreadable.push_back({path, errno});
        return true;
    }
    // A first scan has no previous state, hence kNoEntry. With a previous state, entry 0 is the
    // source folder itself.
    return Walk(folder, path, {}, StampOf(status), IdentityOf(status), previous_ ? 0 : kNoEntry);
}

// Walks the open folder at path. Returns with the folder open again, or null when it could not be
// reopened after a subfolder (it was moved away meanwhile; the rest of it is left out).
bool SourceWalker::Walk(std::shared_ptr<FolderHandle>& folder, const QByteArray& path, std::string_view name,
                        const EntryStamp& stamp, FolderIdentity identity, std::uint32_t old) {
    if (stop_.stop_requested()) return false;
    progress_.FolderChanged(BytesView(path));
    // The folder is marked settled only when its stamp is settled and no mount point lies below
    // it, because a mount or unmount leaves the folder's stamps unchanged.
    const std::uint32_t entry = state_.OpenFolder(name, stamp, Settled(stamp) && !HoldsMountPoint(path));
    FolderListing listing;
    std::vector<Child> folders, files;
    // A folder mounted inside itself (a bind mount) is not entered again.
    if (!Children(*folder, path, stamp, old, entry, listing, folders, files) ||
        std::find(ancestors_.begin(), ancestors_.end(), identity) != ancestors_.end()) {
        // A folder that could not be listed, or that is already an ancestor, stays as an empty,
        // unsettled entry, so the next update lists it again instead of trusting it.
        state_.Unsettle(entry);
        state_.CloseFolder(entry);
        return true;
    }
    ancestors_.push_back(identity);
    for (const Child& child : folders) {
        if (stop_.stop_requested()) return false;
        bool lost = false;
        // A false result means stopped. It unwinds the whole walk without closing this entry or
        // popping ancestors_.
        if (!WalkSubfolder(folder, path, identity, child, lost)) return false;
        if (lost) {
            // Neither ".." of the subfolder nor the path leads here any more.
            outcome_.unreadable.push_back({path, errno});
            // The remaining folders and files of this folder are left out, and unsettling the
            // entry makes the next update list the folder again.
            state_.Unsettle(entry);
            state_.CloseFolder(entry);
            ancestors_.pop_back();
            return true;
        }
    }
    for (const Child& child : files) {
        if (stop_.stop_requested()) return false;
        AddFile(folder, path, child);
    }
    // Clears the file name shown by the progress once this folder's files are done.
    progress_.FileChanged({});
    ancestors_.pop_back();
    state_.CloseFolder(entry);
    return true;
}

bool SourceWalker::Children(const FolderHandle& folder, const QByteArray& path, const EntryStamp& stamp,
                            std::uint32_t old, std::uint32_t entry, FolderListing& listing,
                            std::vector<Child>& folders, std::vector<Child>& files) {
    const ScanState* previous = previous_ ? &previous_->state : nullptr;
    // Reusing the previous listing needs the old entry to be settled and its stamp (size, times,
    // inode) to equal the stamp just read.
    if (old != kNoEntry) {
        const ScanStateEntry& known = previous->entries[old];
        // No name was added, removed or renamed since the previous scan listed it.
        if (known.Settled() && known.stamp == stamp) {
            // A folder's children follow it up to its link, and a subfolder's link skips its whole
            // subtree, so only direct children are visited; e.g. a folder at 4 with link 9, whose
            // child 5 is a folder with link 8, yields 5 and 8.
            for (std::uint32_t child = old + 1; child < known.link;) {
                const ScanStateEntry& childEntry = previous->entries[child];
                (childEntry.IsFolder() ? folders : files).push_back({previous->Name(childEntry), child});
                child = childEntry.IsFolder() ? childEntry.link : child + 1;
            }
            return true;
        }
    }
    if (const int error = ListFolder(folder, listing, IsAudioFileName); error != 0) {
        outcome_.unreadable.push_back({path, error});
        return false;
    }
    // Each name the listing could not resolve is recorded with ELOOP and leaves the folder
    // unsettled, so it is listed again next time.
    for (const QByteArray& name : listing.unresolved) {
        outcome_.unreadable.push_back({ChildPath(path, BytesView(name)), ELOOP});
        state_.Unsettle(entry);
    }
    // The previous entries of this folder's children, by name.
    std::vector<std::uint32_t> byName;
    if (old != kNoEntry) {
        for (std::uint32_t child = old + 1; child < previous->entries[old].link;) {
            byName.push_back(child);
            child = previous->entries[child].IsFolder() ? previous->entries[child].link : child + 1;
        }
        // Sorted by name so that OldChild can binary-search each listed name rather than scanning
        // every old child.
        std::sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) {
            return previous->Name(previous->entries[a]) < previous->Name(previous->entries[b]);
        });
    }
    // One loop fills both the folders and the files. Each child's name and catalogue name point
    // into listing, which lives in Walk for as long as these vectors are used.
    for (const auto& [listed, target, isFolder] :
         {std::tuple{&listing.folders, &folders, true}, std::tuple{&listing.files, &files, false}}) {
        target->reserve(listed->size());
        for (const FolderEntry& child : *listed) {
            const std::string_view name = BytesView(child.diskName);
            target->push_back({name, OldChild(byName, name, isFolder), &child.name});
        }
    }
    return true;
}

std::uint32_t SourceWalker::OldChild(const std::vector<std::uint32_t>& byName, std::string_view name,
                                     bool folder) const {
    // An empty index also covers a first scan, where previous_ is null and is not read.
    if (byName.empty()) return kNoEntry;
    const ScanState& previous = previous_->state;
    const auto found = std::lower_bound(byName.begin(), byName.end(), name, [&](std::uint32_t entry, std::string_view n) {
        return previous.Name(previous.entries[entry]) < n;
    });
    // A name that now belongs to the other kind of entry, such as a file that became a folder,
    // gets no old entry, so it is read as new.
    if (found == byName.end() || previous.Name(previous.entries[*found]) != name ||
        previous.entries[*found].IsFolder() != folder) {
        return kNoEntry;
    }
    return *found;
}

bool SourceWalker::WalkSubfolder(std::shared_ptr<FolderHandle>& folder, const QByteArray& path,
                                 FolderIdentity identity, const Child& child, bool& folderLost) {
    const QByteArray subfolderPath = ChildPath(path, child.name);
    struct statx status {};
    // Without following links or triggering automounts, a symbolic link is seen as a link and
    // fails the S_ISDIR check below.
    if (StatAt(folder->Fd(), child.name.data(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, status) != 0) {
        outcome_.unreadable.push_back({subfolderPath, errno});
        return true;
    }
    // Replaced meanwhile, or now the mount point of another file system (another volume).
    if (!S_ISDIR(status.stx_mode) || IdentityOf(status).device != identity.device) return true;
    std::shared_ptr<FolderHandle> subfolder =
        OpenSubfolder(*folder, QByteArray(child.name.data(), qsizetype(child.name.size())));
    if (!subfolder) {
        outcome_.unreadable.push_back({subfolderPath, errno});
        return true;
    }
    // Releases the walk's reference to the parent before descending, so the walk does not keep one
    // descriptor per level of depth.
    folder.reset();
    pipeline_.OpenFolder(child.CatalogueNameOf());
    // pipeline_ opens its folder before the walk and closes it after, in step with state_'s
    // entries. A stop returns before either is closed.
    if (!Walk(subfolder, subfolderPath, child.name, StampOf(status), IdentityOf(status), child.old)) return false;
    pipeline_.CloseFolder();
    // Back through ".." of the subfolder or, when that was moved away, by the path.
    if (subfolder) folder = OpenParent(*subfolder, identity);
    if (!folder) folder = OpenFolderAt(path, identity);
    if (!folder) {
        folderLost = true;
        return true;
    }
    progress_.FolderChanged(BytesView(path));
    return true;
}

void SourceWalker::AddFile(const std::shared_ptr<FolderHandle>& folder, const QByteArray& path, const Child& child) {
    struct statx status {};
    EntryStamp stamp;
    // With flags 0, statx follows links, so a link to a file is stamped as the file it leads to.
    if (StatAt(folder->Fd(), child.name.data(), 0, status) == 0) {
        // A link that now leads to something else than a file is not listed any more.
        if (!S_ISREG(status.stx_mode)) return;
        stamp = StampOf(status);
    } else if (errno == ENOENT) {
        return;
    } else if (errno == ELOOP) {
        outcome_.unreadable.push_back({ChildPath(path, child.name), ELOOP});
        return;
    }
    const std::uint32_t entry = state_.AddFile(child.name, stamp, Settled(stamp));
    // A reusable file gets its catalogued record again without being opened. Here its old entry's
    // link holds the record number, not the end of a subtree.
    if (child.old != kNoEntry && Reusable(child.old, stamp)) {
        ++outcome_.filesUnchanged;
        const std::uint32_t record = previous_->state.entries[child.old].link;
        if (record == ScanStateEntry::kNoRecord) return;  // skipped by the analysers, and again
        const std::string_view text = previous_->files.Record(record);
        progress_.FileChanged(RecordName(text));
        pipeline_.AddRecord(text);
        state_.SetCatalogued(entry);
        return;
    }
    ++outcome_.filesRead;
    std::string name = child.CatalogueNameOf();
    progress_.FileChanged(name);
    // The file is read through the held folder handle and its path, and the new state entry goes
    // with it.
    pipeline_.AddFile(FileLocation(folder, ChildPath(path, child.name)), std::move(name), entry);
}

bool SourceWalker::Settled(const EntryStamp& stamp) const {
    // A stamp with both times 0 is never settled. Otherwise the change time must come before
    // settledBefore_; e.g. with settledBefore_ at 999000000200, a change at 999500000000 is not
    // settled.
    return (stamp.modified != 0 || stamp.changed != 0) && stamp.changed < settledBefore_;
}

bool SourceWalker::Reusable(std::uint32_t old, const EntryStamp& stamp) const {
    const ScanStateEntry& known = previous_->state.entries[old];
    return known.Settled() && known.stamp == stamp;
}

bool SourceWalker::HoldsMountPoint(const QByteArray& path) const {
    return std::any_of(mountPoints_.begin(), mountPoints_.end(), [&](const QByteArray& mountPoint) {
        // Only a mount point strictly below the path counts: /a holds /a/b but not /ab or /a. A
        // path ending in /, such as /, holds every longer mount point it prefixes.
        return mountPoint.size() > path.size() && mountPoint.startsWith(path) &&
               (path.endsWith('/') || mountPoint[path.size()] == '/');
    });
}

}  // namespace velmora
