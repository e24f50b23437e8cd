// Reports of a million files: every row kind, all sixteen columns, sorted, with a summary, in each
// layout, written by velmora-cli report; against `velmora-cli dump | awk printf` writing a file of
// the same size from the same collection. Also the report's peak memory against the collection
// file's size, and how long a stop request takes to end a running report.
//
// The collection is generated once and kept beside this program (million.col). Every timed run
// starts with a warm page cache; each figure is the median of several runs, and the baselines
// are measured in the same run.

#include "SyntheticCollection.h"
#include "report/ReportWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 3;

struct ChildRun {
    double seconds;
    long peakKiB;
};

// Runs a program to its end; its time and its peak resident memory.
ChildRun RunChild(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", command.front().c_str());
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

ChildRun MedianChild(const QString& warm, const std::vector<std::string>& command) {
    std::vector<double> seconds;
    long peak = 0;
    for (int i = 0; i < kRuns; ++i) {
        WarmUp(warm);
        const ChildRun run = RunChild(command);
        seconds.push_back(run.seconds);
        peak = std::max(peak, run.peakKiB);
    }
    return {Median(seconds), peak};
}

class StopProgress final : public ReportProgress {
public:
    void PhaseChanged(Msg) override {}
    void ObjectChanged(std::string_view) override {}
    void ProgressChanged(int, int) override {}
    bool StopRequested() const override { return stop.load(std::memory_order_relaxed); }
    std::atomic<bool> stop{false};
};

// Seconds from the stop request, `after` seconds into a report, to the end of the report.
double StopLatency(const Collection& collection, const ReportOptions& options, const QString& target, double after) {
    SafeFileWriter writer(target);
    if (!writer.Open()) std::exit(1);
    StopProgress progress;
    std::atomic<bool> ended{false};
    std::chrono::steady_clock::time_point endedAt;
    std::thread worker([&] {
        WriteReport(collection.Tree(), options, collection.CurrentCollection(), writer, progress);
        endedAt = std::chrono::steady_clock::now();
        ended = true;
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(after));
    const auto requested = std::chrono::steady_clock::now();
    progress.stop = true;
    worker.join();
    return ended && endedAt > requested ? std::chrono::duration<double>(endedAt - requested).count() : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QString path = MillionCollection(argc, argv);
    const QString folder = QFileInfo(path).path();
    const long collectionKiB = long(QFileInfo(path).size() / 1024);
    QTemporaryDir scratch(folder + "/report-bench-XXXXXX");
    const std::string cli = VELMORA_CLI;
    const std::string col = path.toStdString();
    // A settings folder of its own, so the user's settings change nothing.
    qputenv("XDG_CONFIG_HOME", scratch.filePath("config").toUtf8());

    std::printf("collection %s: %.0f MB\n", qPrintable(path), collectionKiB / 1024.0);
    std::printf("%-6s %10s %10s %8s %10s %10s\n", "format", "report s", "dump|awk s", "ratio", "peak MB", "peak/file");
    for (const char* format : {"text", "dif", "html"}) {
        const std::string out = scratch.filePath(QString("report.") + format).toStdString();
        const ChildRun report =
            MedianChild(path, {cli, "report", col, out, "--format", format, "--rows", "collection,volume,folder,file",
                               "--columns", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", "--sort", "--summary"});
        // The baseline writes as many bytes: every dump line cut or filled to the report's mean line.
        const qint64 bytes = QFileInfo(QString::fromStdString(out)).size();
        const qint64 lines = 1 + std::int64_t(kVolumes) * (1 + kArtistsPerVolume * (1 + kAlbumsPerArtist * (1 + kTracksPerAlbum)));
        const qint64 width = std::max<qint64>(1, bytes / lines - 2);
        const std::string baselineOut = scratch.filePath("baseline").toStdString();
        const std::string pipeline = "'" + cli + "' dump '" + col + "' | awk '{printf \"%-" + std::to_string(width) +
                                     "." + std::to_string(width) + "s\\r\\n\", $0}' > '" + baselineOut + "'";
        const ChildRun baseline = MedianChild(path, {"/bin/sh", "-c", pipeline});
        std::printf("%-6s %10.2f %10.2f %8.2f %10.0f %10.2f   (%lld MB report, %lld MB baseline)\n", format,
                    report.seconds, baseline.seconds, report.seconds / baseline.seconds, report.peakKiB / 1024.0,
                    double(report.peakKiB) / double(collectionKiB), bytes / 1000000,
                    QFileInfo(QString::fromStdString(baselineOut)).size() / 1000000);
        std::fflush(stdout);
    }

    Collection collection;
    if (!collection.Open(path).ok) return 1;
    ReportOptions options;
    options.rows = {true, true, true, true};
    options.included.fill(true);
    options.summary = true;
    double worst = 0;
    std::printf("stop latency:");
    for (const double after : {0.2, 1.0, 2.0, 3.0, 4.0, 6.0, 8.0}) {
        const double latency = StopLatency(collection, options, scratch.filePath("stopped.txt"), after);
        worst = std::max(worst, latency);
        std::printf(" %.0fs:%.3f", after, latency);
        std::fflush(stdout);
    }
    std::printf("\nworst stop latency %.3f s\n", worst);
    return 0;
}
