/*
 * Fingerprints a volume's files into a fresh store and keeps the entries of files whose size,
 * times and inode are unchanged. FingerprintFiles reads the old store, opens the writer, then
 * stats each path through a handle to its folder. Unchanged files copy their old entry,
 * unreachable ones keep theirs and count as failures, and the rest go to Decoders, whose threads
 * compute the exact hash and acoustic fingerprint. A bounded queue makes the caller add finished
 * outcomes to the store as it hands out jobs. At the end it drains the queue and commits.
 */
#include "fingerprint/FingerprintPass.h"

#include "fingerprint/AcousticFingerprint.h"
#include "fingerprint/VolumeFiles.h"
#include "platform/files/FolderListing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace velmora {
namespace {

// Files handed to the decoding threads ahead of the results, per thread.
constexpr std::size_t kQueuedPerWorker = 2;

EntryStamp StampOf(const struct stat& status) {
    // Times are in nanoseconds: 5 s and 200 ns give 5,000,000,200. Change time and inode are part
    // of the stamp, so a file rewritten with the same size and mtime still differs.
    return {std::uint64_t(status.st_size), std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
            std::int64_t(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec, std::uint64_t(status.st_ino)};
}

struct Job {
    std::string path;  // below the source
    FileLocation file;
    EntryStamp stamp;
};

struct Outcome {
    Job job;
    std::optional<AudioHash> exact;
    AcousticFingerprint acoustic;
};

// The format is judged by the name, and both hashes read the same open file. When the open fails,
// the error text comes from the open error and the exact hash stays empty.
Outcome Fingerprint(Job job) {
    Outcome outcome{std::move(job), {}, {}};
    AudioFile file;
    if (!file.Open(outcome.job.file)) {
        outcome.acoustic.error = std::strerror(file.OpenError());
        return outcome;
    }
    const AudioFormat format = AudioFormatOfName(outcome.job.path);
    outcome.exact = ExactAudioHash(file, format);
    outcome.acoustic = TakeAcousticFingerprint(file, format);
    return outcome;
}

// Decoding threads: jobs in, outcomes out, in the order they finish.
class Decoders {
public:
    explicit Decoders(int count) {
        // At least one thread, even when count is zero or less.
        for (int i = 0; i < std::max(count, 1); ++i) threads_.emplace_back([this] { Work(); });
    }
    ~Decoders() {
        {
            const std::lock_guard lock(mutex_);
            // With closing_ set, each thread returns at its next wake even while jobs are queued;
            // those jobs never produce outcomes.
            closing_ = true;
        }
        jobReady_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    Decoders(const Decoders&) = delete;
    Decoders& operator=(const Decoders&) = delete;

    std::size_t Threads() const { return threads_.size(); }
    // busy_ changes only in Add and Next.
    std::size_t Busy() const { return busy_; }

    void Add(Job job) {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            ++busy_;
        }
        jobReady_.notify_one();
    }
    // Waits for the next outcome; only while some job is busy.
    Outcome Next() {
        std::unique_lock lock(mutex_);
        outcomeReady_.wait(lock, [this] { return !outcomes_.empty(); });
        Outcome outcome = std::move(outcomes_.front());
        outcomes_.pop_front();
        --busy_;
        return outcome;
    }

private:
    void Work() {
        // The lock is held while waiting and while the queues change, and released during
        // Fingerprint so threads decode in parallel and the caller can add jobs.
        std::unique_lock lock(mutex_);
        for (;;) {
            jobReady_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            if (closing_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            Outcome outcome = Fingerprint(std::move(job));
            lock.lock();
            outcomes_.push_back(std::move(outcome));
            outcomeReady_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable outcomeReady_;
    std::deque<Job> jobs_;
    std::deque<Outcome> outcomes_;
    std::size_t busy_ = 0;  // jobs whose outcome is not taken yet
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

// The fingerprints a volume's store holds already, by path.
class PreviousStore {
public:
    explicit PreviousStore(const QString& file) {
        // A missing or unreadable store leaves the map empty, so every Find fails.
        if (reader_.Open(file) != FingerprintStoreReader::Result::kRead) return;
        reader_.ForEachEntry([this](std::uint32_t index, const StoredEntry&, std::string_view name) {
            // If a name appears twice, emplace keeps its first index.
            entries_.emplace(std::string(name), index);
        });
    }

    // The stored entry and items of the file; with a stamp, only while the file still has it.
    bool Find(const std::string& path, const EntryStamp* stamp, StoredEntry& entry,
              std::vector<std::uint32_t>& items) const {
        const auto found = entries_.find(path);
        // With a null stamp, any stored entry for the path is accepted.
        return found != entries_.end() && reader_.ReadEntry(found->second, entry) &&
               (!stamp || entry.stamp == *stamp) && reader_.ReadItems(entry, items);
    }

private:
    FingerprintStoreReader reader_;
    std::unordered_map<std::string, std::uint32_t> entries_;
};

QByteArray DiskPath(const QByteArray& source, std::string_view path) {
    QByteArray full = source;
    // Example: source "/mnt/a" and path "x/y.flac" give "/mnt/a/x/y.flac".
    if (!full.endsWith('/')) full += '/';
    return full + QByteArray(path.data(), qsizetype(path.size()));
}

}  // namespace

// hardware_concurrency may report 0, hence the floor of one.
int DefaultFingerprintWorkers() { return std::max(1, int(std::thread::hardware_concurrency())); }

FingerprintRequest FingerprintRequestFor(const QString& collectionFile, const SourceVolume& source) {
    VolumeKey volume{source.volume.serial, source.volume.label, source.pathPart};
    const QString storeFile = FingerprintStoreFile(collectionFile, volume);
    return {source.path, std::move(volume), storeFile, DefaultFingerprintWorkers()};
}

std::vector<std::string> VolumeFilePaths(const CollectionTree& tree, Position volume) {
    std::vector<std::string> paths;
    ForEachVolumeFile(tree, volume, [&](Position, std::string_view path) { paths.emplace_back(path); });
    return paths;
}

FingerprintSummary FingerprintFiles(const std::vector<std::string>& paths, const FingerprintRequest& request,
                                    FingerprintProgress& progress, std::stop_token stop) {
    FingerprintSummary summary;
    summary.files = paths.size();

    // Read before the writer opens: the writer's file takes the old one's place only at the end.
    const PreviousStore previous(request.storeFile);
    FingerprintStoreWriter store(request.storeFile, request.volume);
    // If the writer cannot open, only the file count is returned.
    if (!store.Open()) return summary;

    std::size_t done = 0;
    const auto finish = [&](const std::string& path) { progress.FileDone(++done, paths.size(), path); };
    const auto fail = [&](const std::string& path, std::string reason) {
        summary.failures.push_back({DiskPath(request.source, path), std::move(reason)});
    };
    const auto take = [&](Outcome outcome) {
        // A file fails when either hash is missing. The reason is the acoustic error, or the EIO
        // message when that is empty.
        if (!outcome.acoustic.ok || !outcome.exact) {
            fail(outcome.job.path, outcome.acoustic.error.empty() ? std::strerror(EIO) : outcome.acoustic.error);
        } else if (store.Add(outcome.job.path, outcome.job.stamp, *outcome.exact, outcome.acoustic.items)) {
            ++summary.taken;
        }
        finish(outcome.job.path);
    };

    Decoders decoders(request.workers);
    std::shared_ptr<FolderHandle> folder;
    // This value matches no folder, so even an empty first folder gets opened.
    std::string folderPath = "\n";  // matches no folder
    StoredEntry entry;
    std::vector<std::uint32_t> items;
    for (const std::string& path : paths) {
        if (stop.stop_requested()) {
            summary.stopped = true;
            break;
        }
        const std::size_t slash = path.rfind('/');
        const std::string folderOfFile = slash == std::string::npos ? std::string() : path.substr(0, slash);
        // The folder handle is reopened only when the folder changes, so consecutive paths in one
        // folder share one open.
        if (folderOfFile != folderPath) {
            folderPath = folderOfFile;
            folder = OpenFolderAt(DiskPath(request.source, folderPath));
        }
        const QByteArray diskPath = DiskPath(request.source, path);
        struct stat status {};
        // The file is stat'ed by its name after the last '/', relative to the folder handle.
        if (!folder || ::fstatat(folder->Fd(), diskPath.constData() + diskPath.lastIndexOf('/') + 1, &status, 0) != 0) {
            // Out of reach for now (a folder gone, a share down): what was taken stays.
            fail(path, std::strerror(errno));
            // The old entry is carried over unchecked, with its old stamp, so a later pass that
            // reaches the file compares against it again.
            if (previous.Find(path, nullptr, entry, items)) store.Add(path, entry.stamp, entry.exact, items);
            finish(path);
            continue;
        }
        const EntryStamp stamp = StampOf(status);
        // An unchanged stamp reuses the stored entry without decoding.
        if (previous.Find(path, &stamp, entry, items)) {
            if (store.Add(path, stamp, entry.exact, items)) ++summary.kept;
            finish(path);
            continue;
        }
        while (decoders.Busy() >= decoders.Threads() * kQueuedPerWorker) take(decoders.Next());
        decoders.Add({path, FileLocation(folder, diskPath), stamp});
    }
    while (decoders.Busy() > 0) take(decoders.Next());
    summary.saved = store.Commit();
    return summary;
}

}  // namespace velmora
