#include "cli/CliVerbs.h"
#include "core/Collection.h"
#include "core/RecordCodec.h"

#include <cstdio>
#include <string>

namespace velmora::cli {
namespace {

const char* KindOf(const CollectionTree& tree, Position p) {
    if (tree.Level(p) == 0) return "header";
    if (tree.Level(p) == 1) return "volume";
    return tree.HasChildren(p) ? "folder" : "file";
}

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
    for (const std::int32_t number : numbers) (line += '\t') += std::to_string(number);
    for (const std::string_view field : texts) AppendField(line += '\t', field);
    line += IsMarked(text) ? "\t1\n" : "\t0\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

int RunDump(const QStringList& arguments) {
    if (arguments.size() != 1) return UsageError("dump");
    Collection collection;
    const CollectionResult opened = collection.Open(arguments.first());
    if (!opened.ok) return Fail(opened.MessageLine());
    std::string line;
    for (Position p = 0; p < collection.Tree().Count(); ++p) PrintNode(collection.Tree(), p, line);
    std::fflush(stdout);
    // A damaged file: what could be read is printed, but the dump is not complete.
    return !opened.message ? 0 : Fail(opened.MessageLine());
}

const VerbRegistration registration{
    "dump", "FILE",
    "print every node: level, kind, name, N1..N6, T1..T6, mark (1 or 0), tab-separated", &RunDump};

}  // namespace
}  // namespace velmora::cli
