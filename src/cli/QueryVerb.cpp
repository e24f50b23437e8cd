/*
 * Runs the query verb: it reads the options and exactly two positional arguments (the collection
 * file and the query text), parses the text into an InstantQuery, and opens the collection through
 * a SearchSession. It then builds a SearchIndex and runs the query over it, sorts the rows when
 * --sort names a column and cuts them to --limit. The rows go out either as a caption and
 * tab-separated lines in the columns the settings choose, or through RecordOutput as CSV or JSON.
 * The caption's count is taken before the limit.
 */
#include "cli/CliVerbs.h"
#include "cli/OutputFormats.h"
#include "cli/SearchCommon.h"
#include "search/InstantResults.h"
#include "search/InstantSearch.h"

#include <QTextStream>

#include <algorithm>
#include <array>
#include <charconv>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "query";

// Ties a --sort word to the column InstantResultTexts sorts by; firstColumn is the flag Sorted
// takes for the first column, set only for name.
struct SortColumnName {
    const char* word;
    InstantColumn column;
    bool firstColumn;
};

// The array's size must equal the number of entries; "directory" is built from the first
// InstantColumn member alone, so the others keep their defaults.
const std::array<SortColumnName, 14> kSortColumns = {{
    {"name", {false, int(ColumnKind::Name)}, true},
    {"directory", {true}, false},
    {"size", {false, int(ColumnKind::Size)}, false},
    {"duration", {false, int(ColumnKind::Duration)}, false},
    {"bitrate", {false, int(ColumnKind::BitRate)}, false},
    {"samplerate", {false, int(ColumnKind::SampleRate)}, false},
    {"mode", {false, int(ColumnKind::ChannelMode)}, false},
    {"type", {false, int(ColumnKind::Type)}, false},
    {"title", {false, int(ColumnKind::Title)}, false},
    {"artist", {false, int(ColumnKind::Artist)}, false},
    {"album", {false, int(ColumnKind::Album)}, false},
    {"track", {false, int(ColumnKind::Track)}, false},
    {"year", {false, int(ColumnKind::Year)}, false},
    {"comment", {false, int(ColumnKind::Comment)}, false},
}};

struct SortRequest {
    const SortColumnName* column = nullptr;
    bool descending = false;
};

// A leading '-' means descending and is stripped before the case-sensitive match. For example,
// "-year" gives the year column descending; "-" alone leaves an empty word, which matches nothing,
// so the call returns false. The word is taken by value, so stripping it never touches the
// caller's argument.
bool ParseSort(QByteArray word, SortRequest& sort) {
    sort.descending = word.startsWith('-');
    if (sort.descending) word.remove(0, 1);
    for (const SortColumnName& name : kSortColumns) {
        if (word == name.word) sort.column = &name;
    }
    return sort.column != nullptr;
}

// The whole word must be digits: "10x", "" and "-5" fail in from_chars or the end check. "0" is
// refused because a limit of 0 means no limit in RunQuery.
bool ParseLimit(const QByteArray& word, std::size_t& limit) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), limit);
    return error == std::errc() && end == word.data() + word.size() && limit > 0;
}

// Builds the texts from the settings' FullPath and FileExtensions, as the sort does. Only the
// column at index 0 is passed as the first column.
void PrintTsv(const QString& text, std::size_t found, const CollectionTree& tree, const std::vector<Position>& rows) {
    const Settings& settings = UserSettings();
    PathRule rule;
    rule.fullPath = settings.FullPath;
    const InstantResultTexts texts(tree, rule, settings.FileExtensions);
    const std::vector<InstantColumn> columns = InstantResultColumns(settings.InfoCol);
    PrintLine({InstantResultsCaption(text, found)});
    QStringList fields;
    for (const Position p : rows) {
        fields.clear();
        for (std::size_t c = 0; c < columns.size(); ++c) fields.append(texts.Text(columns[c], c == 0, p));
        PrintLine(fields);
    }
}

int RunQuery(const QList<QByteArray>& arguments) {
    // Starts as TSV. TakeFormatOption empties it on an unknown name, and that is turned into a
    // usage error below.
    std::optional<OutputFormat> format = OutputFormat::Tsv;
    std::size_t limit = 0;
    SortRequest sort;
    bool matchCase = false;
    QList<QByteArray> positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        // An option that needs a value but comes last fails its own branch and falls through to
        // TakeFormatOption, which refuses it, so the call ends in a usage error.
        const bool hasValue = i + 1 < arguments.size();
        if (!argument.startsWith("--")) {
            positional.append(argument);
        } else if (argument == "--limit" && hasValue) {
            if (!ParseLimit(arguments[++i], limit)) return UsageError(kVerb);
        } else if (argument == "--sort" && hasValue) {
            if (!ParseSort(arguments[++i], sort)) return UsageError(kVerb);
        } else if (argument == "--match-case") {
            matchCase = true;
        } else if (!TakeFormatOption(arguments, i, format) || !format) {
            return UsageError(kVerb);
        }
    }
    if (positional.size() != 2) return UsageError(kVerb);
    // The same decoded text is used for parsing, for the error line and for the TSV caption.
    const QString text = QString::fromLocal8Bit(positional[1]);
    std::variant<InstantQuery, QueryError> parsed = InstantQuery::Parse(text.toStdString(), matchCase);
    // A malformed query exits with kExitUsage, after printing the query and the parser's own text
    // for the error.
    if (const QueryError* error = std::get_if<QueryError>(&parsed)) {
        QTextStream(stderr) << "velmora-cli: " << text << ": " << QString::fromStdString(error->Text()) << '\n';
        return kExitUsage;
    }

    SearchTarget target;
    target.collection = positional[0];
    SearchSession session(target, UserSettings());
    // SearchSession sets exitCode when the collection cannot be used, and that code is returned as
    // it is.
    if (session.exitCode) return *session.exitCode;
    const CollectionTree& tree = session.Tree();
    const InstantQuery& query = std::get<InstantQuery>(parsed);
    // Record fields are indexed only when the query refers to them; otherwise names alone are
    // enough.
    const std::optional<SearchIndex> index = SearchIndex::Build(
        tree, {}, query.UsesRecordFields() ? IndexContent::Everything : IndexContent::NamesOnly);
    std::vector<Position> rows = RunInstantQuery(*index, query).value();
    if (rows.empty()) return NothingFound();
    // The total is taken before the limit, so 250 matches with --limit 10 print a caption for 250
    // followed by 10 rows.
    const std::size_t found = rows.size();
    if (sort.column) {
        const Settings& settings = UserSettings();
        PathRule rule;
        rule.fullPath = settings.FullPath;
        rows = InstantResultTexts(tree, rule, settings.FileExtensions)
                   .Sorted(rows, sort.column->column, sort.column->firstColumn, sort.descending);
    }
    // A limit of 0 means --limit was not given.
    if (limit > 0 && rows.size() > limit) rows.resize(limit);
    if (*format == OutputFormat::Tsv) {
        PrintTsv(text, found, tree, rows);
        return 0;
    }
    // CSV and JSON go through RecordOutput, and Finish supplies the exit code, which is 1 when
    // stdout could not take the output.
    RecordOutput output(*format, tree);
    for (const Position p : rows) output.Write(p);
    return output.Finish();
}

const VerbRegistration registration{
    kVerb,
    "FILE QUERY [--limit N] [--sort [-]COLUMN] [--match-case] [--format tsv|csv|json]",
    "find the volumes, folders and files that QUERY describes, as the main window's search box does;\n"
    "      COLUMN is name, directory, size, duration, bitrate, samplerate, mode, type, title, artist,\n"
    "      album, track, year or comment (-COLUMN descending). The query language:\n"
    "        night love        every word occurs in the name as the browser shows it; case and\n"
    "                          accents are ignored unless --match-case (bjork finds Björk)\n"
    "        \"night love\"      the phrase occurs as written\n"
    "        artist:owls       title:, artist:, album:, comment:, name:, path: (the folder path\n"
    "                          within its volume) and vol: (the volume's name) hold the text;\n"
    "                          ext:mp3 is the extension\n"
    "        year:1990..1999   numbers compare with <, <=, >, >=, = or a range a..b (a.. and ..b\n"
    "                          are open): year:, track:, bitrate: (kbit/s as the browser shows\n"
    "                          it), samplerate: (Hz), size: (units b, kb, mb, gb; 1 mb = 1024 KiB;\n"
    "                          size:>10mb), duration: (seconds, m:ss or h:mm:ss; duration:>4:00)\n"
    "        mode:joint        mode:mono|stereo|joint|dual, vbr:yes|no, tag:yes|no,\n"
    "                          is:file|folder|volume, marked:yes|no; values joined by | are\n"
    "                          alternatives (ext:mp3|ogg)\n"
    "        -live             excludes; a | b and a OR b find either; parentheses group\n"
    "      An unknown field or a malformed value is reported with its position (exit 2).",
    &RunQuery};

}  // namespace
}  // namespace velmora::cli
