#include "cli/CliVerbs.h"
#include "cli/SearchCommon.h"
#include "search/Duplicates.h"
#include "search/ResultListFile.h"

#include <algorithm>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "duplicates";

int RunDuplicates(const QList<QByteArray>& arguments) {
    const Settings& settings = UserSettings();
    SearchTarget target;
    DuplicateQuery query{settings.CompareName, settings.CompareTag, settings.CompareProperty,
                         ScopeFromSetting(settings.DuplicateArea)};
    DuplicateQuery given{false, false, false, query.scope};
    QList<QByteArray> positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (!argument.startsWith("--")) positional.append(argument);
        else if (argument == "--name") given.compareName = true;
        else if (argument == "--tag") given.compareTag = true;
        else if (argument == "--property") given.compareProperty = true;
        else if (argument == "--in" && i + 1 < arguments.size()) {
            if (!ParseScopeWord(arguments[++i], given.scope)) return UsageError(kVerb);
        } else if (!TakeTargetOption(arguments, i, target)) {
            return UsageError(kVerb);
        }
    }
    if (positional.size() != 1) return UsageError(kVerb);
    target.collection = positional[0];
    query.scope = given.scope;
    if (given.compareName || given.compareTag || given.compareProperty) {
        query.compareName = given.compareName;
        query.compareTag = given.compareTag;
        query.compareProperty = given.compareProperty;
    }
    if (!query.compareName && !query.compareTag && !query.compareProperty) return UsageError(kVerb);

    SearchSession session(target, settings);
    if (session.exitCode) return *session.exitCode;
    const DuplicateGroups groups = FindDuplicates(session.Tree(), 1, query);
    if (groups.members.empty()) return NothingFound();
    const ResultTexts texts = session.Texts(settings);
    const std::vector<ResultColumnSpec> columns = DuplicateResultColumns();
    std::optional<RecordOutput> records;
    if (target.format == OutputFormat::Tsv) {
        PrintLine({DuplicateResultsCaption(groups.members.size())});
    } else {
        records.emplace(*target.format, session.Tree(), std::vector<std::string>{"group"});
    }
    for (std::size_t group = 0; group < groups.GroupCount(); ++group) {
        const auto first = groups.members.begin() + std::ptrdiff_t(groups.groupStarts[group]);
        std::vector<Position> shown(first, first + std::ptrdiff_t(groups.GroupSize(group)));
        std::reverse(shown.begin(), shown.end());
        if (records) {
            for (const Position p : shown) records->Write(p, {std::int64_t(group + 1)});
            continue;
        }
        PrintLine({QStringLiteral("group"), QString::number(groups.GroupSize(group)), DuplicateGroupText(session.Tree(), *first, query)});
        PrintRows(columns, texts, shown);
    }
    if (records) {
        if (const int failed = records->Finish()) return failed;
    }
    return SaveIfAsked(target, [&] { return DuplicateListFile(session.Tree(), groups, query, session.DriveRoot()); });
}

const VerbRegistration registration{
    kVerb, "FILE [--name] [--tag] [--property] [--in all|folders|files] [--drive PATH] [--save OUT] [--format tsv|csv|json]",
    "list each group of nodes with equal names, artists and titles, or sizes and durations: a line "
    "group, member count and group text, then its members", &RunDuplicates};

}  // namespace
}  // namespace velmora::cli
