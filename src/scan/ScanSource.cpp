/*
 * Builds one new volume from a source folder and puts it into a collection. ScanSource reads the
 * source's volume and picks the volume's name. It then decides whether the state kept by the last
 * scan may be reused. The walker, the analysis pipeline and the status prefetcher fill a
 * VolumeBuilder and a ScanStateBuilder; when the walk is not stopped, the volume is finished and
 * the new state is written. AddScannedVolume runs later on the collection's thread: it moves the
 * built tree into the collection, and ScannedHeader adjusts the header counts by the difference
 * between the added and replaced volume records.
 */
#include "scan/ScanSource.h"

#include "core/CollectionHeader.h"
#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "core/ProgramLinks.h"
#include "platform/StableHash.h"
#include "scan/AnalysisPipeline.h"
#include "scan/ScanState.h"
#include "scan/SourceVolume.h"
#include "scan/SourceWalker.h"
#include "scan/StatusPrefetcher.h"
#include "scan/VolumeBuilder.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <sys/vfs.h>
#include <thread>

namespace velmora {
namespace {

// Disk paths of the mounts lying below the source.
std::vector<QByteArray> MountPointsBelow(const VolumeTable& volumes, const QByteArray& source) {
    std::vector<QByteArray> below;
    // The trailing slash keeps a sibling such as /media/xy from matching source /media/x, and the
    // size test drops the source itself: from /media/x only /media/x/card stays.
    const QByteArray prefix = source.endsWith('/') ? source : source + '/';
    for (const Mount& mount : volumes.Mounts()) {
        const QByteArray mountPoint = QFile::encodeName(mount.mountPoint);
        if (mountPoint.size() > prefix.size() && mountPoint.startsWith(prefix)) below.push_back(mountPoint);
    }
    return below;
}

// What decides the records and their order besides the files: the caller's analysers, the
// program's version and the user's locale (folders are listed in its order).
std::uint64_t SettingsHash(const ScanRequest& request) {
    // Newlines keep the parts apart, so settings "ab" with version "c" hash unlike "a" with "bc";
    // any change of locale name gives another hash and makes the kept state stale.
    return StableHash(request.recordSettings + '\n' + ProgramVersion().toStdString() + '\n' +
                      QLocale::system().name().toStdString());
}

// The state this scan keeps, before the walk fills it: what it must match to serve the next update.
ScanState NewState(const ScanRequest& request, const SourceVolume& source) {
    ScanState state;
    struct statfs fileSystem {};
    // A failed statfs gives type 0, which FileSystemKeepsTimes accepts and which must then equal
    // the kept type for reuse.
    state.fileSystem = ::statfs(source.path.constData(), &fileSystem) == 0 ? std::uint32_t(fileSystem.f_type) : 0;
    state.settings = SettingsHash(request);
    state.serial = source.volume.serial;
    state.label = source.volume.OwnLabel();
    state.pathPart = source.pathPart;
    return state;
}

KeptState ReadPrevious(const ScanRequest& request, const QString& stateFile, const ScanState& expected,
                       ScanState& previous) {
    // Checked in this order so that a non-update, a requested full read or a file system with
    // coarse times never opens the state file.
    if (!request.replacedFiles) return KeptState::kNotKept;
    if (request.fullRead) return KeptState::kFullRead;
    if (!FileSystemKeepsTimes(expected.fileSystem)) return KeptState::kUnreliableTimes;
    switch (ReadScanState(stateFile, previous)) {
        case ScanStateRead::kRead: break;
        case ScanStateRead::kMissing: return KeptState::kMissing;
        case ScanStateRead::kDamaged: return KeptState::kDamaged;
    }
    // Besides identity and settings, the replaced volume's content hash and record count must
    // match, so a volume edited in the collection since its scan makes the kept state stale.
    const bool same = previous.settings == expected.settings && previous.fileSystem == expected.fileSystem &&
                      previous.serial == expected.serial && previous.label == expected.label &&
                      previous.pathPart == expected.pathPart &&
                      previous.volume == request.replacedFiles->ContentHash() &&
                      previous.records == request.replacedFiles->Count();
    return same ? KeptState::kUsed : KeptState::kStale;
}

RecordNumberFields NumbersOf(std::string_view text) {
    // Value-initialised, so any number RecordNumbers does not set reads as zero.
    RecordNumberFields numbers{};
    RecordNumbers(text, numbers);
    return numbers;
}

std::int32_t Clamped(std::int64_t value) {
    // Example: 3,000,000,000 becomes 2,147,483,647, and -3,000,000,000 becomes the int32 minimum.
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Example: 1 processor gives 2, raised to 4; 16 give 32, cut to 8; a hardware_concurrency of 0
// gives 4.
int DefaultScanWorkers() { return std::clamp(2 * int(std::thread::hardware_concurrency()), 4, 8); }

void SetReplacedVolume(ScanRequest& request, const CollectionTree& tree, Position volume) {
    request.replacedVolume = volume;
    // The name and records are taken here, before the scan starts, so the scan itself never reads
    // the collection tree.
    request.replacedName = RecordName(tree.Text(volume));
    request.replacedFiles = std::make_shared<const CataloguedFiles>(tree, volume);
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

    ScanState next = NewState(request, *source);
    // Kept state needs both a collection file and a settings key; otherwise the outcome reports
    // kNotKept and nothing is written.
    const bool keep = !request.collectionFile.isEmpty() && !request.recordSettings.empty();
    if (keep) outcome.stateFile = ScanStateFile(request.collectionFile, {next.serial, next.label, next.pathPart});
    ScanState previous;
    outcome.keptState = keep ? ReadPrevious(request, outcome.stateFile, next, previous) : KeptState::kNotKept;
    const bool reuse = outcome.keptState == KeptState::kUsed;
    // An empty set that outlives every scan, so previousScan can always hold a reference even when
    // nothing is reused.
    static const CataloguedFiles kNoFiles;
    const PreviousScan previousScan{previous, reuse ? *request.replacedFiles : kNoFiles};

    ScanStateBuilder state(next);
    VolumeBuilder builder(outcome.volume, name);
    {
        // The walker, pipeline and prefetcher live only in this block, so their lifetimes end
        // before the volume is checked or finished. Without reuse the prefetcher gets zero
        // workers.
        const StatusPrefetcher prefetcher(source->path, previous, reuse ? request.workers : 0);
        AnalysisPipeline pipeline(builder, &state, analysers, request.workers);
        SourceWalker walker(pipeline, state, reuse ? &previousScan : nullptr,
                            MountPointsBelow(volumes, source->path), progress, stop, outcome);
        // A false result from WalkSource means the stop token fired; the pipeline is flushed only
        // for a complete walk.
        outcome.stopped = !walker.WalkSource(source->path);
        if (!outcome.stopped) pipeline.Flush();
    }
    if (outcome.stopped) {
        // A stopped scan returns an empty volume, which AddScannedVolume then ignores.
        outcome.volume.Clear();
        return outcome;
    }
    // When Finish fails, files stays 0 and no state is written.
    if (!builder.Finish(request.today, source->volume.serial)) return outcome;
    // Index 3 of the volume record's numbers is taken as the count of catalogued files.
    outcome.files = NumbersOf(outcome.volume.Text(0))[3];
    if (keep) {
        // Records are numbered before the content hash is taken and the state is written, so the
        // state's record links match the finished volume.
        state.Finish();
        next.volume = VolumeContentHash(outcome.volume, 0);
        outcome.stateError = WriteScanState(outcome.stateFile, next);
    }
    return outcome;
}

Position AddScannedVolume(CollectionTree& tree, const ScanRequest& request, ScanOutcome& outcome) {
    if (outcome.volume.IsEmpty()) return kNoPosition;
    // The text is copied before the tree is moved into the collection.
    const std::string volumeText(outcome.volume.Text(0));
    const bool replacing = request.replacedVolume != kNoPosition;
    // Inserting before the replaced volume makes it the new volume's next sibling, which is how
    // the header update below finds the replaced text.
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
    // The differences are taken in 64 bits and then clamped. Example: added 10, removed 25 gives
    // -15.
    change[0] = Clamped(std::int64_t(added[0]) - removed[0]);
    change[1] = Clamped(std::int64_t(added[1]) - removed[1]);
    // A replacement leaves the volume count unchanged; only a new volume adds one.
    change[2] = replaced.empty() ? 1 : 0;
    change[3] = Clamped(std::int64_t(added[3]) - removed[3]);
    return MergedHeader(header, BuildHeaderRecord(change), day);
}

}  // namespace velmora
