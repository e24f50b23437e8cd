// The instant search on a collection of a million files: building the index and its size, a set
// of queries of every kind from the keystroke to the rows found, a narrowing keystroke, and the
// command line end to end against grep and sort, which read the same file.
//
// Every timed run of a file starts with a warm page cache; each figure is the median of several
// runs, and the baselines are measured in the same run. Beside each query's time, the processor
// time it took over all threads: what the query costs whatever the machine's load.

#include "SyntheticCollection.h"

#include "search/InstantSearch.h"

#include <QFileInfo>

#include <cstring>
#include <ctime>
#include <thread>
#include <variant>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 7;

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Timing {
    double seconds;     // median wall time
    double cpuSeconds;  // median processor time, all threads
};

Timing MedianTimingOf(int count, const std::function<void()>& work) {
    std::vector<double> runs, cpu;
    for (int i = 0; i < count; ++i) {
        const double start = ProcessCpuSeconds();
        runs.push_back(Seconds(work));
        cpu.push_back(ProcessCpuSeconds() - start);
    }
    return {Median(runs), Median(cpu)};
}

InstantQuery Compiled(const char* text) {
    std::variant<InstantQuery, QueryError> query = InstantQuery::Parse(text, false);
    if (const QueryError* error = std::get_if<QueryError>(&query)) {
        std::fprintf(stderr, "%s: %s\n", text, error->Text().c_str());
        std::exit(1);
    }
    return std::get<InstantQuery>(std::move(query));
}

}  // namespace

int main(int argc, char* argv[]) {
    const QString path = MillionCollection(argc, argv);
    Collection collection;
    if (!collection.Open(path).ok) return 1;
    const CollectionTree& tree = collection.Tree();
    std::printf("collection %s: %d nodes, %.1f MB; medians of %d runs, %u threads\n", qPrintable(path), tree.Count(),
                double(QFileInfo(path).size()) / 1e6, kRuns, std::thread::hardware_concurrency());

    std::optional<SearchIndex> index;
    const Timing build = MedianTimingOf(kRuns, [&] { index = SearchIndex::Build(tree); });
    std::printf("index build: %.0f ms (CPU %.0f ms; limit 300 ms), %.1f bytes per node (limit 32)\n",
                build.seconds * 1000, build.cpuSeconds * 1000, double(index->Bytes()) / tree.Count());

    const char* const queries[] = {
        "midnight",           "night love",          "artist:wolves",        "album:\"golden river\"",
        "title:satellite",    "year:1990..1999",     "bitrate:<128",         "size:>10mb",
        "duration:>6:00",     "samplerate:44100 mode:joint", "midnight -vbr:yes", "harbor | wolves",
        "year:1965..1982",    "is:folder",           "path:\"seven\" ext:mp3", "vol:\"cd 042\"",
        "-mp3",               "(rain | storm) year:>2000", "\"08 - ghost\"", "comment:lame track:<=3",
    };
    std::printf("\n%-32s %10s %10s %10s\n", "query (keystroke to rows)", "rows", "ms", "CPU ms");
    double slowest = 0;
    for (const char* text : queries) {
        std::size_t rows = 0;
        const Timing timing =
            MedianTimingOf(kRuns, [&] { rows = RunInstantQuery(*index, Compiled(text)).value().size(); });
        slowest = std::max(slowest, timing.seconds);
        std::printf("%-32s %10zu %10.1f %10.1f  (%.0f %% of the nodes)\n", text, rows, timing.seconds * 1000,
                    timing.cpuSeconds * 1000, 100.0 * double(rows) / tree.Count());
    }
    std::printf("slowest query: %.1f ms (limit 30 ms)\n", slowest * 1000);

    // Each keystroke of "midnight love" after the first narrows the one before.
    const char* const keystrokes[] = {"m", "mi", "mid", "midn", "midni", "midnig", "midnigh", "midnight",
                                      "midnight ", "midnight l", "midnight lo", "midnight lov", "midnight love"};
    std::vector<double> narrowing, narrowingCpu;
    for (int run = 0; run < kRuns; ++run) {
        InstantSearch search;
        for (const char* text : keystrokes) {
            InstantSearch::Outcome outcome;
            const double cpuStart = ProcessCpuSeconds();
            const double seconds = Seconds([&] { outcome = search.Search(*index, text, false); });
            if (outcome.refined && std::strlen(text) > 3) {
                narrowing.push_back(seconds);
                narrowingCpu.push_back(ProcessCpuSeconds() - cpuStart);
            }
        }
    }
    std::printf("narrowing keystroke (\"midnight love\" typed, from the 4th key): median %.2f ms (CPU %.2f ms), "
                "slowest %.2f ms (limit 10 ms)\n",
                Median(narrowing) * 1000, Median(narrowingCpu) * 1000,
                *std::max_element(narrowing.begin(), narrowing.end()) * 1000);

    const QString quoted = '\'' + path + '\'';
    const QString cli = QStringLiteral("'" VELMORA_CLI "'");
    std::printf("\ncommand line, end to end (load, search, print to /dev/null):\n");
    const double grepCount = MedianRun(kRuns, path, [&] { RunShell("grep -c midnight " + quoted + " >/dev/null"); });
    const double grepFolded = MedianRun(kRuns, path, [&] { RunShell("grep -ci midnight " + quoted + " >/dev/null"); });
    const double query = MedianRun(kRuns, path, [&] { RunShell(cli + " query " + quoted + " midnight >/dev/null"); });
    ReportRatio("velmora-cli query midnight", query, "grep -c midnight", grepCount, 2);
    ReportRatio("velmora-cli query midnight", query, "grep -ci midnight", grepFolded, 2);
    const double find = MedianRun(kRuns, path, [&] { RunShell(cli + " find " + quoted + " midnight >/dev/null"); });
    ReportRatio("velmora-cli find midnight", find, "grep -c midnight", grepCount, 2);
    const double sortUniq = MedianRun(kRuns, path, [&] {
        RunShell("LC_ALL=C cut -d \"$(printf '\\001')\" -f1 " + quoted +
                 " | LC_ALL=C sort -f | LC_ALL=C uniq -Di >/dev/null");
    });
    const double duplicates =
        MedianRun(kRuns, path, [&] { RunShell(cli + " duplicates " + quoted + " --name >/dev/null"); });
    ReportRatio("velmora-cli duplicates --name", duplicates, "cut | sort -f | uniq -Di", sortUniq, 1);
    return 0;
}
