#include "scan/ScanSource.h"

#include "core/CollectionHeader.h"
#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "scan/AnalysisPipeline.h"
#include "scan/FolderListing.h"
#include "scan/SourceVolume.h"
#include "scan/VolumeBuilder.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <thread>

namespace velmora {
namespace {

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

QByteArray ChildPath(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Walks a source depth-first: in each folder the subfolders first, then the files, both in the
// listing's order. The stop request is checked before every folder and every file.
class Walker {
public:
    Walker(AnalysisPipeline& pipeline, ScanProgress& progress, std::stop_token stop, ScanOutcome& outcome)
        : pipeline_(pipeline), progress_(progress), stop_(std::move(stop)), outcome_(outcome) {}

    // False when stopped.
    bool Walk(const QByteArray& path) {
        if (stop_.stop_requested()) return false;
        progress_.FolderChanged(View(path));
        FolderListing listing;
        if (const int error = ListFolder(path, listing); error != 0) {
            outcome_.unreadable.push_back({path, error});
            return true;
        }
        for (const QByteArray& name : listing.unresolved)
            outcome_.unreadable.push_back({ChildPath(path, name), ELOOP});
        // A folder mounted inside itself (a bind mount) is not entered again.
        if (std::find(ancestors_.begin(), ancestors_.end(), listing.identity) != ancestors_.end())
            return true;
        ancestors_.push_back(listing.identity);

        for (FolderEntry& folder : listing.folders) {
            pipeline_.OpenFolder(std::move(folder.name));
            if (!Walk(ChildPath(path, folder.diskName))) return false;
            pipeline_.CloseFolder();
            progress_.FolderChanged(View(path));
        }
        for (FolderEntry& file : listing.files) {
            if (stop_.stop_requested()) return false;
            progress_.FileChanged(file.name);
            pipeline_.AddFile(ChildPath(path, file.diskName), std::move(file.name));
        }
        progress_.FileChanged({});
        ancestors_.pop_back();
        return true;
    }

private:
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

ScanOutcome ScanSource(CollectionTree& tree, const VolumeTable& volumes, const ScanRequest& request,
                       const FileAnalyserFactory& analysers, ScanProgress& progress, std::stop_token stop) {
    ScanOutcome outcome;
    const std::optional<SourceVolume> source = ReadSourceVolume(volumes, request.source);
    if (!source) return outcome;
    outcome.volumeRead = true;

    std::string name = VolumeNameOf(*source, request.customName);
    const bool replacing = request.replacedVolume != kNoPosition;
    if (replacing) {
        // A label the user renamed survives an update from the same folder.
        const std::string_view replacedName = RecordName(tree.Text(request.replacedVolume));
        if (VolumePathPart(name) == VolumePathPart(replacedName)) name = replacedName;
    }
    progress.VolumeChanged(name);

    CollectionTree volume;
    VolumeBuilder builder(volume, name);
    {
        AnalysisPipeline pipeline(builder, analysers, request.workers);
        Walker walker(pipeline, progress, stop, outcome);
        outcome.stopped = !walker.Walk(source->path);
        if (!outcome.stopped) pipeline.Flush();
    }
    if (!outcome.stopped && !builder.Finish(request.today, source->volume.serial)) return outcome;

    const std::string volumeText(outcome.stopped ? std::string_view() : volume.Text(0));
    outcome.files = NumbersOf(volumeText)[3];
    outcome.volume = replacing ? tree.InsertBefore(request.replacedVolume, std::move(volume))
                               : tree.AppendChild(0, std::move(volume));
    if (!outcome.stopped && request.updateHeader) {
        const Position replaced = replacing ? tree.NextSibling(outcome.volume) : kNoPosition;
        tree.SetText(0, ScannedHeader(tree.Text(0), volumeText,
                                      replacing ? tree.Text(replaced) : std::string_view(), request.today));
    }
    return outcome;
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

void RemoveUnfinishedVolume(CollectionTree& tree, int nodesBefore, Position position) {
    if (tree.Count() > nodesBefore) tree.DeleteSubtree(position);
}

}  // namespace velmora
