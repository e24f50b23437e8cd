// The result windows on the million-file collection (million.col beside this program; run
// bench_collection_bench first): a window of every file opened and shown, re-sorted by Name and
// by Bit rate, the duplicates window switching between groups, and the memory a million-row
// result takes against the collection file's size. Medians of several runs.

#include "SyntheticCollection.h"

#include "search/Duplicates.h"
#include "search/NameSearch.h"
#include "search/ui/DuplicatesWindow.h"
#include "search/ui/ResultWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>

#include <cstring>

namespace {

using namespace velmora;
using namespace velmora::bench;

// Each run builds a fresh window, then times its opening and the two re-sorts on that same window;
// the window is destroyed when the run ends.
constexpr int kRuns = 5;

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString path = MillionCollection(argc, argv);
    Collection collection;
    if (!collection.Open(path).ok) return 1;
    const CollectionTree& tree = collection.Tree();
    const double fileMB = double(QFileInfo(path).size()) / 1e6;
    // The process's resident size once the collection is open, in KiB; the window's peak memory
    // below is measured against it.
    const long rssOpen = StatusKiB("VmRSS:");

    // This one result supplies the rows of every result window below, and its size is the printed
    // row count.
    const std::vector<Position> everyFile = FindByName(tree, 1, {"mp3", SearchScope::Files, false});
    std::printf("collection %.1f MB; %zu rows; medians of %d runs\n", fileMB, everyFile.size(), kRuns);
    const auto noList = [](const std::vector<Position>&) { return std::string(); };

    std::vector<double> opens, byName, byBitRate;
    for (int run = 0; run < kRuns; ++run) {
        std::unique_ptr<ResultWindow> window;
        opens.push_back(Seconds([&] {
            window = std::make_unique<ResultWindow>("bench", ResultTexts(tree, {}, false), NameResultColumns(),
                                                    everyFile, true, noList, ResultWindowSettings{});
            window->show();
            // Serving the pending events keeps the layout and first paint inside the timed span.
            QApplication::processEvents();
        }));
        byName.push_back(Seconds([&] {
            window->SortByColumn(0);
            QApplication::processEvents();
        }));
        byBitRate.push_back(Seconds([&] {
            window->SortByColumn(4);
            QApplication::processEvents();
        }));
        if (run == 0) {
            // VmHWM is the high-water mark, so after run 0 it already covers the open and both
            // sorts. Later runs could only raise it, which is why it is printed once.
            const long peak = StatusKiB("VmHWM:");
            // KiB/1024 gives the MB shown; KiB*1024/1e6 gives decimal MB to set against fileMB.
            // For example, 300 000 KiB over a 100 MB file prints 293.0 MB and 3.07 x.
            std::printf("memory of the million-row window: peak %.1f MB above the open collection, %.2f x the file "
                        "(limit 3)\n",
                        double(peak - rssOpen) / 1024, double(peak - rssOpen) * 1024 / 1e6 / fileMB);
        }
    }
    std::printf("result window of %zu rows opened and shown: %.3f s (limit 2 s)\n", everyFile.size(), Median(opens));
    std::printf("re-sorted by Name: %.3f s, by Bit rate: %.3f s (limit 1.5 s)\n", Median(byName), Median(byBitRate));

    const DuplicateQuery query{false, false, true, SearchScope::Files};
    DuplicatesWindow window(ResultTexts(tree, {}, false), FindDuplicates(tree, 1, query), query, {});
    window.show();
    window.SortByColumn(0);
    QApplication::processEvents();
    std::vector<double> switches;
    const int groups = window.Groups().count();
    for (int i = 1; i <= 50; ++i) {
        switches.push_back(Seconds([&] {
            // Multiplying by 7919 scatters the picks across the groups. With 1 000 groups, i=1
            // picks 919 and i=2 picks 838.
            window.Groups().setCurrentIndex(int(std::int64_t(i) * 7919 % groups));
            QApplication::processEvents();
        }));
    }
    std::printf("duplicates window, %d groups by property: switching groups %.1f ms median, %.1f ms worst "
                "(limit 50 ms)\n",
                groups, Median(switches) * 1000, *std::max_element(switches.begin(), switches.end()) * 1000);
    return 0;
}
