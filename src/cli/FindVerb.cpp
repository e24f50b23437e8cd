/*
 * Implements the find verb, which searches the names in one collection for every word of TEXT.
 * Scope and case sensitivity come from the settings, and --in or --match-case override them.
 * FindByName gives the matches, which print under a caption naming the text and are saved if
 * asked.
 */
#include "cli/CliVerbs.h"
#include "cli/SearchCommon.h"
#include "search/NameSearch.h"
#include "search/ResultListFile.h"

#include <QFile>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "find";

int RunFind(const QList<QByteArray>& arguments) {
    const Settings& settings = UserSettings();
    SearchTarget target;
    NameQuery query;
    query.scope = ScopeFromSetting(settings.NameArea);
    query.matchCase = settings.NameCase;
    QList<QByteArray> positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith("--")) {
            positional.append(arguments[i]);
        } else if (arguments[i] == "--in" && i + 1 < arguments.size()) {
            if (!ParseScopeWord(arguments[++i], query.scope)) return UsageError(kVerb);
        } else if (arguments[i] == "--match-case") {
            // No option turns case matching off, so a stored setting of true cannot be overridden
            // here.
            query.matchCase = true;
        } else if (!TakeTargetOption(arguments, i, target)) {
            return UsageError(kVerb);
        }
    }
    // Two positionals are required: the collection file, then TEXT. Several words must be passed
    // as one argument.
    if (positional.size() != 2) return UsageError(kVerb);
    target.collection = positional[0];
    const QString text = QString::fromLocal8Bit(positional[1]).trimmed();
    query.text = text.toStdString();
    // A text that SplitSearchWords splits into no words, such as an empty or blank one, is a usage
    // error.
    if (SplitSearchWords(query.text).empty()) return UsageError(kVerb);

    SearchSession session(target, settings);
    if (session.exitCode) return *session.exitCode;
    const std::vector<Position> found = FindByName(session.Tree(), 1, query);
    if (found.empty()) return NothingFound();
    const ResultTexts texts = session.Texts(settings);
    if (const int failed = PrintResults(target, NameResultsCaption(text, found.size()), NameResultColumns(), texts, found)) return failed;
    return SaveIfAsked(target, [&] { return NameListFile(text, query.matchCase, texts, found); });
}

const VerbRegistration registration{
    kVerb, "FILE TEXT [--in all|folders|files] [--match-case] [--drive PATH] [--save OUT] [--format tsv|csv|json]",
    "find the volumes, folders and files whose names hold every word of TEXT", &RunFind};

}  // namespace
}  // namespace velmora::cli
