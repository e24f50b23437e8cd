// The searches on a collection of a million files against tools that scan the same text: name
// and tag search against grep, property search against wc -l, duplicates by name against sort and
// uniq over the dumped names; duplicates by property and the statistics in absolute time.
//
// Every timed run starts with a warm page cache; each figure is the median of several runs, and
// the baselines are measured in the same run.

#include "SyntheticCollection.h"

#include "search/Duplicates.h"
#include "search/NameSearch.h"
#include "search/PropertySearch.h"
#include "search/Statistics.h"
#include "search/TagSearch.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr int kRuns = 5;

}  // namespace

int main(int argc, char* argv[]) {
    const QString path = MillionCollection(argc, argv);
    Collection collection;
    // A collection that fails to open ends the program with status 1 before anything is timed.
    if (!collection.Open(path).ok) return 1;
    const CollectionTree& tree = collection.Tree();
    std::printf("collection %s: %d nodes, %.1f MB; medians of %d runs, warm page cache\n", qPrintable(path),
                tree.Count(), double(QFileInfo(path).size()) / 1e6, kRuns);
    // Single quotes make the shell pass the collection path to grep and wc as one word, spaces
    // included.
    const QString quoted = '\'' + path + '\'';

    // The timed lambdas share this count, so each printed count is the one left by the last run of
    // the search just before it.
    std::size_t found = 0;
    const double grepOne = MedianRun(kRuns, path, [&] { RunShell("grep -ci midnight " + quoted); });
    const double nameOne = MedianRun(kRuns, path, [&] {
        found = FindByName(tree, 1, {"midnight", SearchScope::DirectoriesAndFiles, false}).size();
    });
    std::printf("name search 'midnight': %zu found\n", found);
    ReportRatio("name search, one word", nameOne, "grep -ci midnight", grepOne, 1);

    // The first grep keeps lines with love and the second counts those that also hold night, so
    // lines with both words in either order are counted.
    const double grepTwo = MedianRun(kRuns, path, [&] { RunShell("grep -i love " + quoted + " | grep -ci night"); });
    const double nameTwo = MedianRun(kRuns, path, [&] {
        found = FindByName(tree, 1, {"night love", SearchScope::DirectoriesAndFiles, false}).size();
    });
    std::printf("name search 'night love': %zu found\n", found);
    ReportRatio("name search, two words", nameTwo, "grep -i love | grep -ci night", grepTwo, 1);

    // The slots follow the printed labels: the first term is the title and the second the artist,
    // and here only the artist slot is filled.
    const double tagOne = MedianRun(kRuns, path, [&] { found = FindByTag(tree, 1, {"", "midnight", "", "", "", ""}).size(); });
    std::printf("tag search artist 'midnight': %zu found\n", found);
    // Reuses the grep timing measured for the one-word name search instead of timing grep again.
    ReportRatio("tag search, one term", tagOne, "grep -ci midnight", grepOne, 1);
    const double tagTwo =
        MedianRun(kRuns, path, [&] { found = FindByTag(tree, 1, {"night", "love", "", "", "", ""}).size(); });
    std::printf("tag search title 'night', artist 'love': %zu found\n", found);
    ReportRatio("tag search, two terms", tagTwo, "grep -i love | grep -ci night", grepTwo, 1);

    const double lines = MedianRun(kRuns, path, [&] { RunShell("wc -l " + quoted); });
    // Built once outside the timed lambda, so only FindByProperty is measured.
    const PropertyTerms terms(DefaultPropertySlots());
    const double property = MedianRun(kRuns, path, [&] { found = FindByProperty(tree, 1, terms).size(); });
    std::printf("property search, default terms: %zu found\n", found);
    ReportRatio("property search", property, "wc -l", lines, 2);

    QTemporaryDir scratch;
    const QString names = scratch.filePath("names.txt");
    {
        // The block closes the QFile, writing out its buffer, before sort reads the file.
        QFile file(names);
        file.open(QIODevice::WriteOnly);
        // Writes one line per node from position 1 to Count() - 1, the same start position the
        // searches are given.
        for (Position p = 1; p < tree.Count(); ++p) {
            file.write(RecordName(tree.Text(p)).data(), qint64(RecordName(tree.Text(p)).size()));
            file.write("\n");
        }
    }
    const double sortUniq =
        MedianRun(kRuns, names, [&] { RunShell("LC_ALL=C sort -f '" + names + "' | LC_ALL=C uniq -Di | wc -l"); });
    DuplicateGroups groups;
    const double byName = MedianRun(kRuns, path, [&] {
        groups = FindDuplicates(tree, 1, {true, false, false, SearchScope::DirectoriesAndFiles});
    });
    std::printf("duplicates by name: %zu groups, %zu members\n", groups.GroupCount(), groups.members.size());
    ReportRatio("duplicates by name", byName, "LC_ALL=C sort -f | uniq -Di", sortUniq, 0.5);

    const double byProperty = MedianRun(kRuns, path, [&] {
        groups = FindDuplicates(tree, 1, {false, false, true, SearchScope::Files});
    });
    // No shell tool does this work, so the median is printed in seconds beside its 2 s limit
    // instead of as a ratio.
    std::printf("duplicates by property: %zu groups, %zu members: %.3f s (limit 2 s)\n", groups.GroupCount(),
                groups.members.size(), byProperty);

    // The timed call discards its result; two more untimed calls below supply entries 0 and 5 for
    // the printout.
    const double statistics = MedianRun(kRuns, path, [&] { CollectionStatistics(tree); });
    std::printf("statistics: %.1f ms (limit 50 ms): %s, %s\n", statistics * 1000,
                qPrintable(CollectionStatistics(tree)[0].figure), qPrintable(CollectionStatistics(tree)[5].figure));
    return 0;
}
