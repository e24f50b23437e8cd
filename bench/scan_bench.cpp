// Scan speed over two trees of 20 000 small real audio files (the MP3 era's formats, and today's:
// FLAC, Opus, MP4, WavPack, Musepack SV8; 20 per folder, three levels of folders), each against two
// baselines measured in the same run: a walk that lists the folders and stats every file, and a walk that opens every file,
// reads its first 4 KiB and its last 128 bytes and closes it. Prints files per second, the
// ratios and the peak memory of each scan; run as root, also with the page cache dropped.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/CollectionHeader.h"
#include "platform/SystemVolumes.h"
#include "scan/ScanSource.h"
#include "PageCache.h"
#include "ScanBenchTree.h"

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 5;

// --- The baselines ----------------------------------------------------------------------------

// Walks the tree below path and calls visit (folder descriptor, name) for every regular file.
void WalkFiles(const std::string& path, const std::function<void(int, const char*)>& visit) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        if (entry->d_type == DT_DIR) {
            WalkFiles(path + '/' + entry->d_name, visit);
        } else if (entry->d_type == DT_REG) {
            visit(::dirfd(folder), entry->d_name);
        }
    }
    ::closedir(folder);
}

int ListAndStat(const std::string& root) {
    int files = 0;
    WalkFiles(root, [&](int folder, const char* name) {
        struct stat status {};
        if (::fstatat(folder, name, &status, 0) == 0) ++files;
    });
    return files;
}

int OpenAndRead(const std::string& root) {
    int files = 0;
    char head[4096];
    char tail[128];
    WalkFiles(root, [&](int folder, const char* name) {
        const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        if (::read(fd, head, sizeof head) > 0 && ::lseek(fd, -128, SEEK_END) >= 0 &&
            ::read(fd, tail, sizeof tail) > 0) {
            ++files;
        }
        ::close(fd);
    });
    return files;
}

// --- Scans and measurements -------------------------------------------------------------------

class NoProgress final : public ScanProgress {
public:
    void VolumeChanged(std::string_view) override {}
    void FolderChanged(std::string_view) override {}
    void FileChanged(std::string_view) override {}
};

int Scan(const std::string& root, int workers) {
    static const SystemVolumeTable volumes;
    CollectionTree tree;
    tree.Append(0, NewHeader(1));
    ScanRequest request;
    request.source = QByteArray::fromStdString(root);
    request.workers = workers;
    NoProgress progress;
    ScanOutcome outcome = ScanSource(volumes, request, FileRecordAnalysers({}), progress, {});
    AddScannedVolume(tree, request, outcome);
    return outcome.files;
}

// Peak resident memory of this process in KiB since the last reset.
long PeakMemoryKib() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

void ResetPeakMemory() {
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// User and system time of every thread of this process.
double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// How much faster two threads finish a fixed amount of pure computation than one: what the
// machine offers a pool at the moment (2 on an idle machine with two cores).
double ParallelHeadroom() {
    const auto compute = [](int threads) {
        constexpr long kSteps = 200'000'000;
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                volatile std::uint64_t x = 1;
                for (long i = 0; i < kSteps / threads; ++i) x = x * 6364136223846793005ULL + 1;
            });
        }
        for (std::thread& worker : workers) worker.join();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    return compute(1) / compute(2);
}

struct Measure {
    Measure(std::string name, std::function<int()> run) : name(std::move(name)), run(std::move(run)) {}

    std::string name;
    std::function<int()> run;
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    long peakKib = 0;
    int files = 0;

    void Once() {
        ResetPeakMemory();
        const double cpuStart = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        files = run();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpuSeconds.push_back(CpuSeconds() - cpuStart);
        peakKib = std::max(peakKib, PeakMemoryKib());
    }
    double Median() { return MedianOf(seconds); }
    double MedianCpu() { return MedianOf(cpuSeconds); }
};

void Report(const char* title, std::vector<Measure>& measures) {
    std::printf("\n%s\n", title);
    for (Measure& measure : measures) {
        const double seconds = measure.Median();
        std::printf("  %-26s %7.3f s %9.0f files/s  cpu %6.3f s  (%d files, peak memory %ld MB)\n",
                    measure.name.c_str(), seconds, measure.files / seconds, measure.MedianCpu(),
                    measure.files, measure.peakKib / 1024);
    }
    const double openRead = measures[1].Median(), one = measures[2].Median();
    std::printf("  one-thread scan / open-and-read: %.2f (target at most 2)\n", one / openRead);
    std::printf("  pools over one thread: %.2f with 2 workers, %.2f by default (target at least 1.6)\n",
                one / measures[3].Median(), one / measures[4].Median());
}


int MeasureTree(const QString& root, TemplateMaker makeTemplates, const char* contents) {
    if (!BuildTree(root, makeTemplates)) {
        std::fprintf(stderr, "cannot build the tree in %s\n", qPrintable(root));
        return 1;
    }
    const std::string path = QFile::encodeName(root).toStdString();
    const int workers = DefaultScanWorkers();
    std::vector<Measure> measures = {
        {"list and stat", [&] { return ListAndStat(path); }},
        {"open and read", [&] { return OpenAndRead(path); }},
        {"scan, one thread", [&] { return Scan(path, 0); }},
        {"scan, pool of 2", [&] { return Scan(path, 2); }},
        {"scan, pool of " + std::to_string(workers) + " (default)", [&] { return Scan(path, workers); }}};
    const long baseKib = PeakMemoryKib();
    std::printf("\ntree %s: %d files in %d folders (%s)\n", qPrintable(root), kFiles, kFiles / kFilesPerFolder,
                contents);
    std::printf("memory before the runs: %ld MB; peaks include it\n", baseKib / 1024);

    measures[1].run();  // warm the page cache
    for (int run = 0; run < kRuns; ++run) {
        for (Measure& measure : measures) measure.Once();
    }
    Report("warm page cache, median of 5 runs, interleaved", measures);
    std::printf("  two threads over one on pure computation, same run: %.2f\n", ParallelHeadroom());

    if (!DropPageCache()) {
        std::printf("\ncold page cache: not measured (needs root to write /proc/sys/vm/drop_caches)\n");
        return 0;
    }
    std::vector<Measure> cold = measures;
    for (Measure& measure : cold) measure.seconds.clear();
    for (int run = 0; run < 3; ++run) {
        for (Measure& measure : cold) {
            DropPageCache();
            measure.Once();
        }
    }
    Report("cold page cache (dropped before each run), median of 3 runs", cold);
    return 0;
}

}  // namespace

// With "classic" or "current", only that tree.
int main(int argc, char* argv[]) {
    const std::string only = argc > 1 ? argv[1] : "";
    if (only != "current" &&
        MeasureTree(ScanBenchTreeRoot(), MakeClassicTemplates, "40% MP3 + ID3v1, 30% MP3 + ID3v2, 20% Ogg, 10% WAV") != 0)
        return 1;
    if (only != "classic" &&
        MeasureTree(CurrentFormatsTreeRoot(), MakeCurrentTemplates,
                    "20% FLAC, 20% Opus, 20% AAC in MP4 with moov last, 10% ALAC, 10% WavPack, 10% Musepack SV8, "
                    "10% MP3 + ID3v2") != 0)
        return 1;
    return 0;
}
