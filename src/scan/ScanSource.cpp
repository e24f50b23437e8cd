#include "scan/ScanSource.h"

#include "audio/AudioFormats.h"
#include "core/CollectionHeader.h"
#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "platform/files/FileLocation.h"
#include "platform/files/FolderListing.h"
#include "scan/AnalysisPipeline.h"
#include "scan/SourceVolume.h"
#include "scan/VolumeBuilder.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <thread>

namespace velmora {
namespace {

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

// Walks a source depth-first: in each folder the subfolders first, then the files, both in the
// listing's order. The stop request is checked before every folder and every file. Folders are
// reached from their parents' descriptors, so the depth of a tree is not bound by the length of
// its paths; only the folder being read is held open (the walk climbs back through ".."), so
// it is not bound by the number of open descriptors either.
class Walker {
public:
    Walker(AnalysisPipeline& pipeline, ScanProgress& progress, std::stop_token stop, ScanOutcome& outcome)
        : pipeline_(pipeline), progress_(progress), stop_(std::move(stop)), outcome_(outcome) {}

    // False when stopped.
    bool WalkSource(const QByteArray& path) {
        std::shared_ptr<FolderHandle> folder = OpenFolderAt(path);
        if (!folder) {
            if (stop_.stop_requested()) return false;
            outcome_.unreadable.push_back({path, errno});
            return true;
        }
        return Walk(folder, path);
    }

private:
    // Walks the open folder at path. Returns with the folder open again, or null when it could not
    // be reopened after a subfolder (it was moved away meanwhile; the rest of it is left out).
    bool Walk(std::shared_ptr<FolderHandle>& folder, const QByteArray& path) {
        if (stop_.stop_requested()) return false;
        progress_.FolderChanged(View(path));
        FolderListing listing;
        if (const int error = ListFolder(*folder, listing, IsAudioFileName); error != 0) {
            outcome_.unreadable.push_back({path, error});
            return true;
        }
        for (const QByteArray& name : listing.unresolved)
            outcome_.unreadable.push_back({ChildPath(path, name), ELOOP});
        // A folder mounted inside itself (a bind mount) is not entered again.
        if (std::find(ancestors_.begin(), ancestors_.end(), listing.identity) != ancestors_.end())
            return true;
        ancestors_.push_back(listing.identity);

        for (FolderEntry& entry : listing.folders) {
            if (stop_.stop_requested()) return false;
            const QByteArray subfolderPath = ChildPath(path, entry.diskName);
            std::shared_ptr<FolderHandle> subfolder = OpenSubfolder(*folder, entry.diskName);
            if (!subfolder) {
                outcome_.unreadable.push_back({subfolderPath, errno});
                continue;
            }
            folder.reset();
            pipeline_.OpenFolder(std::move(entry.name));
            if (!Walk(subfolder, subfolderPath)) return false;
            pipeline_.CloseFolder();
            // Back through ".." of the subfolder or, when that was moved away, by the path; when
            // neither leads here any more, the rest of this folder is left out.
            if (subfolder) folder = OpenParent(*subfolder, listing.identity);
            if (!folder) folder = OpenFolderAt(path, listing.identity);
            if (!folder) {
                outcome_.unreadable.push_back({path, errno});
                ancestors_.pop_back();
                return true;
            }
            progress_.FolderChanged(View(path));
        }
        for (FolderEntry& file : listing.files) {
            if (stop_.stop_requested()) return false;
            progress_.FileChanged(file.name);
            pipeline_.AddFile(FileLocation(folder, ChildPath(path, file.diskName)), std::move(file.name));
        }
        progress_.FileChanged({});
        ancestors_.pop_back();
        return true;
    }

    AnalysisPipeline& pipeline_;
    ScanProgress& progress_;
    std::stop_token stop_;
    ScanOutcome& outcome_;
    std::vector<FolderIdentity> ancestors_;
};

RecordNumberFields NumbersOf(std::string_view text) {
    RecordNumberFields numbers{};
    RecordNumbers(text, numbers);
    return numbers;
}

std::int32_t Clamped(std::int64_t value) {
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

int DefaultScanWorkers() { return std::clamp(2 * int(std::thread::hardware_concurrency()), 4, 8); }

void SetReplacedVolume(ScanRequest& request, const CollectionTree& tree, Position volume) {
    request.replacedVolume = volume;
    request.replacedName = RecordName(tree.Text(volume));
}

ScanOutcome ScanSource(const VolumeTable& volumes, const ScanRequest& request, const FileAnalyserFactory& analysers,
                       ScanProgress& progress, std::stop_token stop) {
    ScanOutcome outcome;
    const std::optional<SourceVolume> source = ReadSourceVolume(volumes, request.source);
    if (!source) return outcome;
    outcome.volumeRead = true;

    std::string name = VolumeNameOf(*source, request.customName);
    // A label the user renamed survives an update from the same folder.
    if (request.replacedVolume != kNoPosition && VolumePathPart(name) == VolumePathPart(request.replacedName)) {
        name = request.replacedName;
    }
    progress.VolumeChanged(name);

    VolumeBuilder builder(outcome.volume, name);
    {
        AnalysisPipeline pipeline(builder, analysers, request.workers);
        Walker walker(pipeline, progress, stop, outcome);
        outcome.stopped = !walker.WalkSource(source->path);
        if (!outcome.stopped) pipeline.Flush();
    }
    if (outcome.stopped) {
        outcome.volume.Clear();
    } else if (builder.Finish(request.today, source->volume.serial)) {
        outcome.files = NumbersOf(outcome.volume.Text(0))[3];
    }
    return outcome;
}

Position AddScannedVolume(CollectionTree& tree, const ScanRequest& request, ScanOutcome& outcome) {
    if (outcome.volume.IsEmpty()) return kNoPosition;
    const std::string volumeText(outcome.volume.Text(0));
    const bool replacing = request.replacedVolume != kNoPosition;
    const Position position = replacing ? tree.InsertBefore(request.replacedVolume, std::move(outcome.volume))
                                        : tree.AppendChild(0, std::move(outcome.volume));
    if (request.updateHeader) {
        tree.SetText(0, ScannedHeader(tree.Text(0), volumeText,
                                      replacing ? tree.Text(tree.NextSibling(position)) : std::string_view(),
                                      request.today));
    }
    return position;
}

std::string ScannedHeader(std::string_view header, std::string_view newVolume, std::string_view replaced,
                          int day) {
    const RecordNumberFields added = NumbersOf(newVolume);
    const RecordNumberFields removed = NumbersOf(replaced);
    RecordNumberFields change{};
    change[0] = Clamped(std::int64_t(added[0]) - removed[0]);
    change[1] = Clamped(std::int64_t(added[1]) - removed[1]);
    change[2] = replaced.empty() ? 1 : 0;
    change[3] = Clamped(std::int64_t(added[3]) - removed[3]);
    return MergedHeader(header, BuildHeaderRecord(change), day);
}

}  // namespace velmora
