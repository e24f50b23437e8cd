// Opening and saving a collection of a million files, against tools that only read or copy the
// same file, and the memory an open collection takes against the file's size.
//
// The collection is generated once and kept beside this program (million.col). Every timed run
// starts with a warm page cache; each figure is the median of several runs, and the baselines
// are measured in the same run.

#include "SyntheticCollection.h"

#include <QFileInfo>
#include <QProcess>

#include <cstring>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 5;

void RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
}

// Child mode: opens the collection in a fresh process and prints its resident memory in KiB
// before the open, after it, and at the peak.
int MeasureOpen(const QString& path) {
    const long before = StatusKiB("VmRSS:");
    Collection collection;
    if (!collection.Open(path).ok) return 1;
    std::printf("%ld %ld %ld\n", before, StatusKiB("VmRSS:"), StatusKiB("VmHWM:"));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QString self = QFileInfo("/proc/self/exe").canonicalFilePath();
    if (argc == 3 && std::string(argv[1]) == "--measure-open") return MeasureOpen(argv[2]);

    const QString path = MillionCollection(argc, argv);
    const QString folder = QFileInfo(path).path();
    const double megabytes = double(QFileInfo(path).size()) / 1e6;

    Collection probe;
    probe.Open(path);
    int files = 0;
    for (Position p = 0; p < probe.Tree().Count(); ++p) files += probe.Tree().HasChildren(p) ? 0 : 1;
    std::printf("collection %s: %d nodes, %d files, %.1f MB; medians of %d runs, warm page cache\n",
                qPrintable(path), probe.Tree().Count(), files, megabytes, kRuns);
    probe.New();

    const double lines = MedianRun(kRuns, path, [&] { RunTool("wc", {"-l", path}); });
    std::vector<double> indexRuns;
    const double open = MedianRun(
        kRuns, path, [&] { probe.Open(path); },
        [&] {
            indexRuns.push_back(Seconds([&] { static_cast<void>(probe.Tree().ChildCount(0)); }));
            probe.New();
        });
    std::printf("open  %.3f s   wc -l %.3f s   ratio %.1f   (targets: under 2 s, at most 15x)\n", open, lines,
                open / lines);
    std::printf("child index of the open collection (parents, rows, children): %.3f s\n", Median(indexRuns));

    const QString copied = folder + "/million-copied.col";
    const QString saved = folder + "/million-saved.col";
    const double copy = MedianRun(kRuns, path, [&] { RunTool("cp", {path, copied}); }, [&] { QFile::remove(copied); });
    Collection collection;
    collection.Open(path);
    const double save = MedianRun(kRuns, path, [&] { collection.Save(saved, false); }, [&] { QFile::remove(saved); });
    std::printf("save  %.3f s   cp    %.3f s   ratio %.1f   (target: at most 10x; save flushes to disk, cp does not)\n",
                save, copy, save / copy);
    collection.New();

    WarmUp(path);
    QProcess child;
    child.start(self, {"--measure-open", path});
    child.waitForFinished(-1);
    long before = 0, after = 0, peak = 0;
    std::sscanf(child.readAllStandardOutput().constData(), "%ld %ld %ld", &before, &after, &peak);
    const double fileKiB = megabytes * 1e6 / 1024;
    std::printf("memory  before open %.0f MB, after open %.0f MB, peak %.0f MB: peak %.2fx the file, "
                "open collection %.2fx   (target: peak at most 2.5x)\n",
                before / 1024.0, after / 1024.0, peak / 1024.0, peak / fileKiB, (after - before) / fileKiB);
    return 0;
}
