// Deleting, merging and sorting volumes of a collection of a million files (the synthetic
// collection of collection_bench, generated beside this program when missing), against opening
// the same collection in the same run. Target: each operation within 2 s.

#include "SyntheticCollection.h"
#include "core/VolumeOperations.h"

#include <QFileInfo>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 5;
constexpr int kToday = 45000;

// Every other volume, in collection order.
std::vector<Position> HalfTheVolumes(const CollectionTree& tree) {
    std::vector<Position> volumes;
    for (int row = 0; row < tree.ChildCount(0); row += 2) volumes.push_back(tree.Child(0, row));
    return volumes;
}

std::vector<Position> AllVolumes(const CollectionTree& tree) {
    std::vector<Position> volumes;
    for (int row = 0; row < tree.ChildCount(0); ++row) volumes.push_back(tree.Child(0, row));
    return volumes;
}

// Median seconds of `operation` on a freshly opened collection, the file warm before each open.
double MedianOperation(const QString& path, const std::function<void(CollectionTree&)>& operation) {
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        WarmUp(path);
        Collection collection;
        if (!collection.Open(path).ok) std::exit(1);
        CollectionTree& tree = collection.Tree();
        static_cast<void>(tree.ChildCount(0));  // the child index, as the window has built it
        runs.push_back(Seconds([&] { operation(tree); }));
    }
    return Median(runs);
}

}  // namespace

int main(int argc, char* argv[]) {
    const QString folder = QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).path();
    const QString path = argc > 1 ? QString(argv[1]) : folder + "/million.col";
    if (!QFileInfo::exists(path)) Generate(path);

    Collection probe;
    const double open = MedianRun(kRuns, path, [&] { probe.Open(path); }, [&] { probe.New(); });
    const double deleteHalf = MedianOperation(path, [](CollectionTree& tree) {
        DeleteVolumes(tree, HalfTheVolumes(tree), kToday);
    });
    const double deleteAll = MedianOperation(path, [](CollectionTree& tree) {
        DeleteVolumes(tree, AllVolumes(tree), kToday);
    });
    const double mergeHalf = MedianOperation(path, [](CollectionTree& tree) {
        MergeVolumes(tree, HalfTheVolumes(tree), "Volume", kToday);
    });
    const double mergeAll = MedianOperation(path, [](CollectionTree& tree) {
        MergeVolumes(tree, AllVolumes(tree), "Volume", kToday);
    });
    const double sort = MedianOperation(path, [](CollectionTree& tree) { SortCollection(tree); });

    std::printf("collection %s; medians of %d runs, warm page cache\n", qPrintable(path), kRuns);
    std::printf("open                %.3f s (baseline)\n", open);
    std::printf("delete 50 volumes   %.3f s   ratio to open %.2f   (target: under 2 s)\n", deleteHalf, deleteHalf / open);
    std::printf("delete 100 volumes  %.3f s   ratio to open %.2f   (target: under 2 s)\n", deleteAll, deleteAll / open);
    std::printf("merge 50 volumes    %.3f s   ratio to open %.2f   (target: under 2 s)\n", mergeHalf, mergeHalf / open);
    std::printf("merge 100 volumes   %.3f s   ratio to open %.2f   (target: under 2 s)\n", mergeAll, mergeAll / open);
    std::printf("sort everything     %.3f s   ratio to open %.2f   (target: under 2 s)\n", sort, sort / open);
    return 0;
}
