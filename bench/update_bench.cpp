// Update speed over the tree of 20 000 small real audio files of the scan benchmark (MP3, Ogg,
// WAV; 20 per folder, three levels of folders), against a stat-only walk of the same tree,
// `find TREE -printf '%s %T@\n'`, and a full scan, all measured in the same run: the update of
// the unchanged tree, and of the tree with 1 % of its files changed (touched before each run),
// with a warm page cache and, as root, with the page cache dropped before each run. The update
// is the whole of it: copying the volume's records, reading the kept state, the walk, building
// the volume and writing the new state.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PageCache.h"
#include "ScanBenchTree.h"
#include "core/CollectionHeader.h"
#include "platform/SystemVolumes.h"
#include "scan/ScanSource.h"
#include "scan/SourceWalker.h"

extern char** environ;

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kWarmRuns = 7;
constexpr int kColdRuns = 3;

class NoProgress final : public ScanProgress {
public:
    void VolumeChanged(std::string_view) override {}
    void FolderChanged(std::string_view) override {}
    void FileChanged(std::string_view) override {}
};

// find TREE -printf '%s %T@\n' > /dev/null
void FindWalk(const std::string& root) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char* arguments[] = {"find", root.c_str(), "-printf", "%s %T@\n", nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char**>(arguments), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

class Bench {
public:
    Bench(const std::string& root, const QString& collection)
        : root_(root), collection_(collection), analysers_(FileRecordAnalysers({})) {
        tree_.Append(0, NewHeader(1));
        ScanRequest request = Request();
        ScanOutcome outcome = Scan(request);
        volume_ = AddScannedVolume(tree_, request, outcome);
    }

    bool Ready() const { return volume_ != kNoPosition; }

    int FullScan() {
        ScanRequest request = Request();
        request.collectionFile.clear();
        return Scan(request).files;
    }

    // Updates the collection's volume; the files it read.
    int Update() {
        ScanRequest request = Request();
        SetReplacedVolume(request, tree_, volume_);
        ScanOutcome outcome = Scan(request);
        if (outcome.keptState != KeptState::kUsed) std::printf("  (the kept state was not used)\n");
        const int read = outcome.filesRead;
        volume_ = AddScannedVolume(tree_, request, outcome);
        tree_.DeleteSubtree(tree_.NextSibling(volume_));
        return read;
    }

private:
    ScanRequest Request() const {
        ScanRequest request;
        request.source = QByteArray::fromStdString(root_);
        request.workers = DefaultScanWorkers();
        request.collectionFile = collection_;
        request.recordSettings = RecordSettingsKey({});
        return request;
    }

    ScanOutcome Scan(const ScanRequest& request) {
        NoProgress progress;
        return ScanSource(volumes_, request, analysers_, progress, {});
    }

    const std::string root_;
    const QString collection_;
    const SystemVolumeTable volumes_;
    const FileAnalyserFactory analysers_;
    CollectionTree tree_;
    Position volume_ = kNoPosition;
};

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Touch(const std::vector<QByteArray>& files) {
    for (const QByteArray& file : files) ::utimensat(AT_FDCWD, file.constData(), nullptr, 0);
}

struct Figures {
    std::vector<double> find, full, update;
    int read = 0;  // by the last update
};

// find, a full scan (with full) and an update in turn, runs times; before each the page cache
// dropped (cold), before each update the changed files touched.
Figures Measure(Bench& bench, const std::string& path, int runs, bool cold, bool full,
                const std::vector<QByteArray>& changed = {}) {
    Figures figures;
    const auto prepare = [cold] {
        if (cold) DropPageCache();
    };
    for (int run = 0; run < runs; ++run) {
        prepare();
        figures.find.push_back(Seconds([&] { FindWalk(path); }));
        if (full) {
            prepare();
            figures.full.push_back(Seconds([&] { bench.FullScan(); }));
        }
        prepare();
        Touch(changed);
        figures.update.push_back(Seconds([&] { figures.read = bench.Update(); }));
    }
    return figures;
}

void Print(const char* title, const Figures& figures) {
    std::printf("\n%s, median of %zu runs, interleaved\n", title, figures.find.size());
    const auto row = [](const char* name, const std::vector<double>& seconds) {
        std::printf("  %-26s %7.3f s\n", name, MedianOf(seconds));
    };
    row("find -printf '%s %T@\\n'", figures.find);
    if (!figures.full.empty()) row("full scan", figures.full);
    std::printf("  %-26s %7.3f s  (%d files read)\n", "update", MedianOf(figures.update), figures.read);
}

// Every hundredth audio file of the tree.
std::vector<QByteArray> OnePercentOf(const QString& root) {
    std::vector<QByteArray> files;
    QDirIterator it(root, {"*.mp3", "*.ogg", "*.wav"}, QDir::Files, QDirIterator::Subdirectories);
    for (int index = 0; it.hasNext(); ++index) {
        const QString path = it.next();
        if (index % 100 == 0) files.push_back(QFile::encodeName(path));
    }
    return files;
}

}  // namespace

int main() {
    const QString root = ScanBenchTreeRoot();
    if (!BuildTree(root)) {
        std::fprintf(stderr, "cannot build the tree in %s\n", qPrintable(root));
        return 1;
    }
    // The kept states go to a cache folder of this run, not the user's.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const std::string path = QFile::encodeName(root).toStdString();
    Bench bench(path, cache.filePath("bench.col"));
    if (!bench.Ready()) {
        std::fprintf(stderr, "no volume scanned from %s\n", path.c_str());
        return 1;
    }
    std::printf("tree %s: %d files in %d folders\n", path.c_str(), kFiles, kFiles / kFilesPerFolder);

    FindWalk(path);  // warm the page cache
    const Figures warm = Measure(bench, path, kWarmRuns, false, true);
    Print("warm page cache, unchanged tree", warm);
    std::printf("  update / find: %.2f (target at most 1.5); full scan / update: %.1f\n",
                MedianOf(warm.update) / MedianOf(warm.find), MedianOf(warm.full) / MedianOf(warm.update));

    const std::vector<QByteArray> changed = OnePercentOf(root);
    const Figures touched = Measure(bench, path, kWarmRuns, false, false, changed);
    Print("warm page cache, 1 % of the files changed before each update", touched);
    std::printf("  update / find: %.2f (target at most 2)\n", MedianOf(touched.update) / MedianOf(touched.find));

    if (!DropPageCache()) {
        std::printf("\ncold page cache: not measured (needs root to write /proc/sys/vm/drop_caches)\n");
        return 0;
    }
    // The touched files count as changed until their change times settle.
    std::this_thread::sleep_for(kSettleTime);
    bench.Update();
    const Figures cold = Measure(bench, path, kColdRuns, true, true);
    Print("cold page cache (dropped before each run), unchanged tree", cold);
    std::printf("  full scan / update: %.1f (target at least 5); update / find: %.2f\n",
                MedianOf(cold.full) / MedianOf(cold.update), MedianOf(cold.update) / MedianOf(cold.find));
    return 0;
}
