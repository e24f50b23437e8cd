/*
 * Implements the find-property verb, which finds files in one collection by audio properties:
 * bitrate, sample rate, channel mode, version, layer and whether a tag is present. Each term
 * occupies three consecutive entries of PropertySlots: an in-use flag, an operator or choice
 * index, and a value index. Terms given on the command line replace the stored property search
 * entirely; with none given, settings.Property supplies all slots. FindByProperty then searches
 * the tree, and the results are printed and optionally saved.
 */
#include "cli/CliVerbs.h"
#include "cli/SearchCommon.h"
#include "search/PropertySearch.h"
#include "search/ResultListFile.h"

#include <initializer_list>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "find-property";

// Returns the position of the first exact byte match in table, or -1. For example, "eq" in {"lt",
// "eq", "gt"} gives 1.
int IndexOf(const QByteArray& value, std::initializer_list<const char*> table) {
    int index = 0;
    for (const char* entry : table) {
        if (value == entry) return index;
        ++index;
    }
    return -1;
}

// "--bitrate lt 128": the term in use with its operator and value; false on a bad word.
bool TakeComparison(const QList<QByteArray>& arguments, qsizetype& i, std::initializer_list<const char*> values,
                    PropertySlots& slotValues, PropertyTerm term) {
    // Both the operator and the value must follow the option word.
    if (i + 2 >= arguments.size()) return false;
    const int op = IndexOf(arguments[i + 1], {"lt", "eq", "gt"});
    const int value = IndexOf(arguments[i + 2], values);
    if (op < 0 || value < 0) return false;
    // A term's triple starts at term*3 and holds the flag, the operator (0 lt, 1 eq, 2 gt) and the
    // value index. "--bitrate gt 192" stores 1, 2, 2 in the BitRate triple.
    const std::size_t first = std::size_t(term) * 3;
    slotValues[first] = 1;
    slotValues[first + 1] = op;
    slotValues[first + 2] = value;
    // This skips the two consumed words; the caller's ++i then moves past them.
    i += 2;
    return true;
}

bool TakeChoice(const QList<QByteArray>& arguments, qsizetype& i, std::initializer_list<const char*> choices,
                PropertySlots& slotValues, PropertyTerm term) {
    // This is the one-word form for terms without an operator. It sets only the flag and the
    // choice index, and leaves the third slot as it was.
    if (i + 1 >= arguments.size()) return false;
    const int choice = IndexOf(arguments[i + 1], choices);
    if (choice < 0) return false;
    // For example, "--mode stereo" stores flag 1 and choice 1.
    slotValues[std::size_t(term) * 3] = 1;
    slotValues[std::size_t(term) * 3 + 1] = choice;
    i += 1;
    return true;
}

int RunFindProperty(const QList<QByteArray>& arguments) {
    const Settings& settings = UserSettings();
    SearchTarget target;
    // Zero-initialized, so every term not given keeps flag 0.
    PropertySlots slotValues{};
    bool termGiven = false;
    QList<QByteArray> positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (!argument.startsWith("--")) {
            positional.append(argument);
            continue;
        }
        // Target options are tried first, so --drive, --save and --format are never read as terms.
        if (TakeTargetOption(arguments, i, target)) continue;
        bool ok = false;
        if (argument == "--bitrate") ok = TakeComparison(arguments, i, {"128", "160", "192"}, slotValues, PropertyTerm::BitRate);
        else if (argument == "--samplerate")
            ok = TakeComparison(arguments, i, {"22050", "32000", "44100"}, slotValues, PropertyTerm::SampleRate);
        else if (argument == "--mode") ok = TakeChoice(arguments, i, {"mono", "stereo"}, slotValues, PropertyTerm::ChannelMode);
        else if (argument == "--version") ok = TakeComparison(arguments, i, {"1", "2", "2.5"}, slotValues, PropertyTerm::Version);
        else if (argument == "--layer") ok = TakeComparison(arguments, i, {"1", "2", "3"}, slotValues, PropertyTerm::Layer);
        else if (argument == "--tag") ok = TakeChoice(arguments, i, {"present", "absent"}, slotValues, PropertyTerm::ValidTag);
        // ok stays false for an unknown option word as well as for a bad operator or value.
        if (!ok) return UsageError(kVerb);
        // Giving the same option twice writes the same triple, so the last one wins.
        termGiven = true;
    }
    if (positional.size() != 1) return UsageError(kVerb);
    target.collection = positional[0];
    const PropertyTerms terms(termGiven ? slotValues : PropertySlots(settings.Property));
    // This fails when no flag is set, for example when nothing was given and the stored search is
    // empty.
    if (!terms.AnyInUse()) return UsageError(kVerb);

    SearchSession session(target, settings);
    if (session.exitCode) return *session.exitCode;
    const std::vector<Position> found = FindByProperty(session.Tree(), 1, terms);
    if (found.empty()) return NothingFound();
    const ResultTexts texts = session.Texts(settings);
    if (const int failed = PrintResults(target, PropertyResultsCaption(found.size()), PropertyResultColumns(terms), texts, found)) return failed;
    return SaveIfAsked(target, [&] { return PropertyListFile(terms, texts, found); });
}

const VerbRegistration registration{
    kVerb,
    "FILE [--bitrate lt|eq|gt 128|160|192] [--samplerate lt|eq|gt 22050|32000|44100] [--mode mono|stereo] "
    "[--version lt|eq|gt 1|2|2.5] [--layer lt|eq|gt 1|2|3] [--tag present|absent] [--drive PATH] [--save OUT] [--format tsv|csv|json]",
    "find the files that satisfy at least one of the properties given (none given: the stored property search)",
    &RunFindProperty};

}  // namespace
}  // namespace velmora::cli
