#pragma once

// Walks a source depth-first and hands its folders and files to the analysis pipeline: in each
// folder the subfolders first, then the files, both in the listing's order. The stop request is
// checked before every folder and every file. Folders are reached from their parents'
// descriptors, so the depth of a tree is not bound by the length of its paths; only the folder
// being read is held open (the walk climbs back through ".."), so it is not bound by the number of
// open descriptors either. Every folder and file is looked at with statx (never opened for it),
// and what was seen goes into the new scan state.
//
// With the state of the previous scan of the volume and its catalogued records, only what changed
// is read: a settled folder whose stamps are unchanged is not listed again (its names are those of
// the state), and a settled file whose stamps are unchanged gets its catalogued record again
// (or is skipped again) without being opened. Everything else is listed and analysed as in a
// first scan, so the volume comes out as a full scan would build it.

#include "platform/files/FolderListing.h"
#include "scan/AnalysisPipeline.h"
#include "scan/CataloguedFiles.h"
#include "scan/ScanProgress.h"
#include "scan/ScanSource.h"
#include "scan/ScanState.h"

#include <QByteArray>

#include <chrono>
#include <stop_token>
#include <vector>

namespace velmora {

// A change within this time before the walk may leave a file's stamps as they were (the clocks
// behind the stamps go in steps), so such stamps are not trusted by the next update.
inline constexpr std::chrono::seconds kSettleTime{1};

// The state and the records of the scan that built the volume being updated.
struct PreviousScan {
    const ScanState& state;
    const CataloguedFiles& files;
};

class SourceWalker {
public:
    // mountPoints: disk paths of mounts lying below the source; the folders holding them are
    // always listed again (a mount or an unmount does not change a folder's stamps).
    SourceWalker(AnalysisPipeline& pipeline, ScanStateBuilder& state, const PreviousScan* previous,
                 std::vector<QByteArray> mountPoints, ScanProgress& progress, std::stop_token stop,
                 ScanOutcome& outcome);

    // False when stopped.
    bool WalkSource(const QByteArray& path);

private:
    struct Child;

    bool Walk(std::shared_ptr<FolderHandle>& folder, const QByteArray& path, std::string_view name,
              const EntryStamp& stamp, FolderIdentity identity, std::uint32_t old);
    // The folder's subfolders and files: from the previous state when it is unchanged, else
    // listed. False when the folder cannot be listed.
    bool Children(const FolderHandle& folder, const QByteArray& path, const EntryStamp& stamp, std::uint32_t old,
                  std::uint32_t entry, FolderListing& listing, std::vector<Child>& folders,
                  std::vector<Child>& files);
    // The entry of the previous state for a listed name, or kNoEntry.
    std::uint32_t OldChild(const std::vector<std::uint32_t>& byName, std::string_view name, bool folder) const;
    bool WalkSubfolder(std::shared_ptr<FolderHandle>& folder, const QByteArray& path, FolderIdentity identity,
                       const Child& child, bool& folderLost);
    void AddFile(const std::shared_ptr<FolderHandle>& folder, const QByteArray& path, const Child& child);
    bool Settled(const EntryStamp& stamp) const;
    bool HoldsMountPoint(const QByteArray& path) const;
    bool Reusable(std::uint32_t old, const EntryStamp& stamp) const;

    AnalysisPipeline& pipeline_;
    ScanStateBuilder& state_;
    const PreviousScan* previous_;
    const std::vector<QByteArray> mountPoints_;
    ScanProgress& progress_;
    std::stop_token stop_;
    ScanOutcome& outcome_;
    std::int64_t settledBefore_;  // change times before this are settled
    std::vector<FolderIdentity> ancestors_;
};

}  // namespace velmora
