/*
 * Implements the duplicates verb, which groups nodes of one collection that match on the chosen
 * criteria and prints the groups. The stored settings supply the default criteria, scope and audio
 * threshold. Any criterion flag on the command line replaces the whole stored set of criteria,
 * while --in changes only the scope. After a SearchSession opens the target,
 * FindCollectionDuplicates builds the groups. In TSV mode they print as a caption, then a header
 * line and member rows for each group; otherwise they go out as csv or json records numbered by
 * group, and the list is saved if asked.
 */
#include "cli/CliVerbs.h"
#include "cli/SearchCommon.h"
#include "fingerprint/AudioDuplicates.h"
#include "fingerprint/FingerprintSimilarity.h"
#include "platform/SystemVolumes.h"
#include "search/Duplicates.h"
#include "search/ResultListFile.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "duplicates";

int RunDuplicates(const QList<QByteArray>& arguments) {
    const Settings& settings = UserSettings();
    SearchTarget target;
    // query starts from the stored settings. given records only the flags seen on the command
    // line; its scope is seeded with the stored scope, so a missing --in keeps that scope.
    DuplicateQuery query{settings.CompareName, settings.CompareTag, settings.CompareProperty,
                         ScopeFromSetting(settings.DuplicateArea), settings.CompareAudio};
    DuplicateQuery given{false, false, false, query.scope, false};
    // The setting is in percent, so a stored 60 becomes 0.6 here, on the same 0..1 scale as
    // --threshold.
    double threshold = settings.AudioThreshold / 100.0;
    QList<QByteArray> positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (!argument.startsWith("--")) positional.append(argument);
        else if (argument == "--name") given.compareName = true;
        else if (argument == "--tag") given.compareTag = true;
        else if (argument == "--property") given.compareProperty = true;
        else if (argument == "--audio") given.compareAudio = true;
        else if (argument == "--threshold" && i + 1 < arguments.size()) {
            bool number = false;
            // The value after --threshold is consumed. A non-number, or a number outside 0..1, is
            // a usage error.
            threshold = arguments[++i].toDouble(&number);
            if (!number || threshold < 0 || threshold > 1) return UsageError(kVerb);
        }
        else if (argument == "--in" && i + 1 < arguments.size()) {
            if (!ParseScopeWord(arguments[++i], given.scope)) return UsageError(kVerb);
        } else if (!TakeTargetOption(arguments, i, target)) {
            return UsageError(kVerb);
        }
    }
    if (positional.size() != 1) return UsageError(kVerb);
    target.collection = positional[0];
    // The scope always comes from given, which already holds the stored scope unless --in was
    // used.
    query.scope = given.scope;
    // One criterion flag replaces all four stored criteria. For example, stored name and tag with
    // only --audio given leaves audio alone.
    if (given.compareName || given.compareTag || given.compareProperty || given.compareAudio) {
        query.compareName = given.compareName;
        query.compareTag = given.compareTag;
        query.compareProperty = given.compareProperty;
        query.compareAudio = given.compareAudio;
    }
    // This fails when no criterion is on after the merge, whether stored or given.
    if (!query.compareName && !query.compareTag && !query.compareProperty && !query.compareAudio) return UsageError(kVerb);
    // A drive searched now has no fingerprints: they are taken only into a collection.
    if (query.compareAudio && target.drive) return UsageError(kVerb);

    SearchSession session(target, settings);
    if (session.exitCode) return *session.exitCode;
    // FindCollectionDuplicates gets the absolute path of the collection file together with the
    // tree.
    const QString collectionFile = QFileInfo(QFile::decodeName(target.collection)).absoluteFilePath();
    const DuplicateGroups groups = FindCollectionDuplicates(session.Tree(), query, collectionFile, threshold);
    if (groups.members.empty()) return NothingFound();
    ResultTexts texts = session.Texts(settings);
    const SystemVolumeTable volumes;
    // Only an audio search attaches the volume-to-mount table to the result texts, for the volume
    // column described in the help text.
    if (query.compareAudio) texts.SetVolumeMounts(std::make_shared<VolumeMounts>(session.Tree(), volumes));
    const std::vector<ResultColumnSpec> columns = DuplicateResultColumns(query);
    std::optional<RecordOutput> records;
    // TSV prints one caption with the total number of members. Other formats create a RecordOutput
    // whose leading key is "group".
    if (target.format == OutputFormat::Tsv) {
        PrintLine({DuplicateResultsCaption(groups.members.size())});
    } else {
        records.emplace(*target.format, session.Tree(), std::vector<std::string>{"group"});
    }
    // All members sit in one flat list. groupStarts[g] is the index of group g's first member and
    // GroupSize(g) its length, so each group is a slice of members.
    for (std::size_t group = 0; group < groups.GroupCount(); ++group) {
        const auto first = groups.members.begin() + std::ptrdiff_t(groups.groupStarts[group]);
        std::vector<Position> shown(first, first + std::ptrdiff_t(groups.GroupSize(group)));
        // Members print in the reverse of their stored order.
        std::reverse(shown.begin(), shown.end());
        if (records) {
            // Records number the groups from 1 and get no group header line.
            for (const Position p : shown) records->Write(p, {std::int64_t(group + 1)});
            continue;
        }
        // The group text is taken from *first, the first member in stored order, which is the last
        // one printed after the reversal.
        PrintLine({QStringLiteral("group"), QString::number(groups.GroupSize(group)), DuplicateGroupText(session.Tree(), *first, query)});
        PrintRows(columns, texts, shown);
    }
    if (records) {
        if (const int failed = records->Finish()) return failed;
    }
    // The list file is built inside the lambda, so its content is produced only if SaveIfAsked
    // calls it.
    return SaveIfAsked(target, [&] { return DuplicateListFile(session.Tree(), groups, query, session.DriveRoot()); });
}

const VerbRegistration registration{
    kVerb,
    "FILE [--name] [--tag] [--property] [--audio [--threshold 0.0..1.0]] [--in all|folders|files] [--drive PATH] "
    "[--save OUT] [--format tsv|csv|json]",
    "list each group of nodes with equal names, artists and titles, or sizes and durations: a line "
    "group, member count and group text, then its members. --audio groups the files that sound the same, on "
    "every volume, mounted or not, from the fingerprints that scan --fingerprint kept in FILE.fingerprints/ "
    "(the same audio data under other tags first, then by acoustic fingerprint); --threshold is the least "
    "similarity, 1.0 for bit-identical fingerprints, 0.6 by default (setting AudioThreshold, in percent); "
    "each member then also shows its volume with where it is mounted, or offline, and its type",
    &RunDuplicates};

}  // namespace
}  // namespace velmora::cli
