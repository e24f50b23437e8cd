/*
 * Implements the stats verb: it opens one collection file and prints its statistic rows,
 * fingerprint figures included (looked up by the collection's absolute path), as escaped
 * label/value lines under a caption.
 */
#include "cli/CliVerbs.h"
#include "core/Collection.h"
#include "fingerprint/FingerprintedFiles.h"

#include <QFileInfo>

#include <cstdio>
#include <string>
#include <vector>

namespace velmora::cli {
namespace {

int RunStats(const QList<QByteArray>& arguments) {
    if (arguments.size() != 1) return UsageError("stats");
    Collection collection;
    const CollectionResult opened = collection.Open(PathText(arguments.first()));
    // Only a failed open stops here; a partial read (ok with a message) still prints its figures.
    if (!opened.ok) return Fail(opened.MessageLine());
    const std::vector<StatisticRow> rows =
        StatisticsWithFingerprints(collection.Tree(), QFileInfo(arguments.first()).absoluteFilePath());
    PrintCaption({"statistic", "value"});
    std::string lines;
    for (const StatisticRow& row : rows) {
        AppendField(lines, row.label.toStdString());
        // lines += '\t' returns the string, so the tab lands between label and figure before the
        // figure is escaped.
        AppendField(lines += '\t', row.figure.toStdString());
        lines += '\n';
    }
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    // A damaged file: the figures of what could be read, but not of the whole collection.
    return !opened.message ? 0 : Fail(opened.MessageLine());
}

const VerbRegistration registration{
    "stats", "FILE",
    "print the statistics of a collection, and how many of its files have no fingerprints (scan --fingerprint)",
    &RunStats};

}  // namespace
}  // namespace velmora::cli
