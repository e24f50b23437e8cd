#include "cli/CliVerbs.h"
#include "core/Collection.h"
#include "fingerprint/FingerprintedFiles.h"

#include <QFileInfo>
#include <QTextStream>

#include <vector>

namespace velmora::cli {
namespace {

int RunStats(const QList<QByteArray>& arguments) {
    if (arguments.size() != 1) return UsageError("stats");
    Collection collection;
    const CollectionResult opened = collection.Open(PathText(arguments.first()));
    if (!opened.ok) return Fail(opened.MessageLine());
    const std::vector<StatisticRow> rows =
        StatisticsWithFingerprints(collection.Tree(), QFileInfo(arguments.first()).absoluteFilePath());
    qsizetype width = 0;
    for (const StatisticRow& row : rows) width = std::max(width, row.label.size());
    QTextStream out(stdout);
    for (const StatisticRow& row : rows) out << row.label.leftJustified(width + 2) << row.figure << '\n';
    out.flush();
    // A damaged file: the figures of what could be read, but not of the whole collection.
    return !opened.message ? 0 : Fail(opened.MessageLine());
}

const VerbRegistration registration{
    "stats", "FILE",
    "print the statistics of a collection, and how many of its files have no fingerprints (scan --fingerprint)",
    &RunStats};

}  // namespace
}  // namespace velmora::cli
