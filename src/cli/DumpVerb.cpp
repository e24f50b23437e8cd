/*
 * Implements the dump verb, which opens one collection file and writes every node of its tree to
 * stdout in position order. In TSV mode a caption line comes first, then PrintNode writes one
 * tab-separated line per node. In csv or json mode RecordOutput writes each node's named fields,
 * with the node's level as the leading key. A collection that opens with a message is still dumped
 * in full, and the run then ends through Fail with that message.
 */
#include "cli/CliVerbs.h"
#include "cli/OutputFormats.h"
#include "core/Collection.h"
#include "core/RecordCodec.h"

#include <QFile>

#include <cstdio>
#include <string>

namespace velmora::cli {
namespace {

// Level 0 is the header and level 1 a volume. A node at level 2 or deeper is a folder only when it
// has children, so a childless node there counts as a file whatever its record holds.
const char* KindOf(const CollectionTree& tree, Position p) {
    if (tree.Level(p) == 0) return "header";
    if (tree.Level(p) == 1) return "volume";
    return tree.HasChildren(p) ? "folder" : "file";
}

// The caller passes one string that is reused for every node; each call overwrites it and writes
// it straight to stdout, and nothing is flushed until RunDump calls fflush.
void PrintNode(const CollectionTree& tree, Position p, std::string& line) {
    const std::string_view text = tree.Text(p);
    RecordNumberFields numbers{};
    RecordNumbers(text, numbers);
    RecordTextViews texts;
    RecordTexts(text, texts);
    line = std::to_string(tree.Level(p));
    line += '\t';
    line += KindOf(tree, p);
    line += '\t';
    AppendField(line, RecordName(text));
    // Each numeric field gets its own tab-prefixed column, in the order RecordNumberFields holds
    // them; the caption names these columns N1 to N6.
    for (const std::int32_t number : numbers) (line += '\t') += std::to_string(number);
    for (const std::string_view field : texts) AppendField(line += '\t', field);
    // The mark column is always last, and the newline closes the node's line.
    line += IsMarked(text) ? "\t1\n" : "\t0\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

int RunDump(const QList<QByteArray>& arguments) {
    // The default is TSV. TakeFormatOption empties the optional when the word after --format is
    // missing or unknown, so an empty format here means a bad --format.
    std::optional<OutputFormat> format = OutputFormat::Tsv;
    QList<QByteArray> positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith("--")) positional.append(arguments[i]);
        else if (!TakeFormatOption(arguments, i, format) || !format) return UsageError("dump");
    }
    // Exactly one positional argument is allowed: the collection file.
    if (positional.size() != 1) return UsageError("dump");
    Collection collection;
    const CollectionResult opened = collection.Open(QFile::decodeName(positional.first()));
    if (!opened.ok) return Fail(opened.MessageLine());
    const CollectionTree& tree = collection.Tree();
    if (*format == OutputFormat::Tsv) {
        PrintCaption({"level", "kind", "name", "N1", "N2", "N3", "N4", "N5", "N6", "T1", "T2", "T3", "T4", "T5",
                      "T6", "mark"});
        std::string line;
        for (Position p = 0; p < tree.Count(); ++p) PrintNode(tree, p, line);
        std::fflush(stdout);
    } else {
        // Only the level goes in front of the record fields, so each csv row or json object starts
        // with "level".
        RecordOutput records(*format, tree, {"level"});
        for (Position p = 0; p < tree.Count(); ++p) records.Write(p, {tree.Level(p)});
        // Finish returns a nonzero exit code when stdout could not be written.
        if (const int failed = records.Finish()) return failed;
    }
    // A damaged file: what could be read is printed, but the dump is not complete.
    return !opened.message ? 0 : Fail(opened.MessageLine());
}

const VerbRegistration registration{
    "dump", "FILE [--format tsv|csv|json]",
    "print every node: level, kind, name, N1..N6, T1..T6, mark (1 or 0), tab-separated (csv, json: the "
    "level and the record's fields by name)", &RunDump};

}  // namespace
}  // namespace velmora::cli
