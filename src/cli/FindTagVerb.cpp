/*
 * Implements the find-tag verb, which finds files in one collection whose tag fields hold given
 * texts. Each of the six options fills the TagTerms slot at its index in kFields. When no option
 * is given, the six stored texts from settings.TagText fill all slots. The terms then go to
 * FindByTag, and the results are printed and optionally saved.
 */
#include "cli/CliVerbs.h"
#include "cli/SearchCommon.h"
#include "search/ResultListFile.h"
#include "search/TagSearch.h"

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "find-tag";

int RunFindTag(const QList<QByteArray>& arguments) {
    // The order sets the TagTerms index, from title at 0 to comment at 5, which is the same
    // indexing used for settings.TagText.
    static const char* const kFields[] = {"--title", "--artist", "--album", "--track", "--year", "--comment"};
    const Settings& settings = UserSettings();
    SearchTarget target;
    TagTerms terms;
    bool termGiven = false;
    QList<QByteArray> positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith("--")) {
            positional.append(arguments[i]);
            continue;
        }
        if (TakeTargetOption(arguments, i, target)) continue;
        int field = 0;
        while (field < 6 && arguments[i] != kFields[field]) ++field;
        // A field value of 6 means no entry matched; an option without a following word is also
        // rejected.
        if (field == 6 || i + 1 >= arguments.size()) return UsageError(kVerb);
        // The argument is decoded from the local 8-bit encoding and stored as UTF-8. A repeated
        // option keeps its last text.
        terms[field] = QString::fromLocal8Bit(arguments[++i]).toStdString();
        termGiven = true;
    }
    if (positional.size() != 1) return UsageError(kVerb);
    target.collection = positional[0];
    // The stored texts are used only when no option was given at all; a single option leaves the
    // other five slots empty.
    if (!termGiven) {
        for (int field = 0; field < 6; ++field) terms[field] = settings.TagText[field].toStdString();
    }
    if (!AnyTagTermInUse(terms)) return UsageError(kVerb);

    SearchSession session(target, settings);
    if (session.exitCode) return *session.exitCode;
    const std::vector<Position> found = FindByTag(session.Tree(), 1, terms);
    if (found.empty()) return NothingFound();
    const ResultTexts texts = session.Texts(settings);
    if (const int failed = PrintResults(target, TagResultsCaption(found.size()), TagResultColumns(terms), texts, found)) return failed;
    return SaveIfAsked(target, [&] { return TagListFile(terms, texts, found); });
}

const VerbRegistration registration{
    kVerb,
    "FILE [--title T] [--artist T] [--album T] [--track T] [--year T] [--comment T] [--drive PATH] [--save OUT] [--format tsv|csv|json]",
    "find the files whose tag fields hold every text given, case ignored (none given: the stored tag search)",
    &RunFindTag};

}  // namespace
}  // namespace velmora::cli
