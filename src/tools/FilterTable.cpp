/*
 * Reads, writes and applies the replacement table. Loading splits each line of the filter file at
 * the three marks into a search text and its replacement, saving joins each pair back the same
 * way, and applying runs the pairs over a name within a length bound.
 */
#include "tools/FilterTable.h"

#include "core/TextFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/files/SafeFileWriter.h"

#include <QFileInfo>

namespace velmora {
namespace {

constexpr char kSearchStart = '\x01';
constexpr char kReplacementStart = '\x02';
constexpr char kPairEnd = '\x03';

// The text between the first opening and the first closing mark; empty when it has no length.
std::string_view Between(std::string_view line, char open, char close) {
    const std::size_t start = line.find(open);
    const std::size_t end = line.find(close);
    const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
    // A missing closing mark, or one not after the start, gives an empty view; for the search
    // text, that makes the loader skip the line.
    if (end == std::string_view::npos || end <= from) return {};
    return line.substr(from, end - from);
}

}  // namespace

ReplacementTable DefaultReplacementTable() {
    ReplacementTable table;
    for (const char* search : {"\\", "/", ":", "*", "?", "\"", ">", "<", "|"}) table.push_back({search, {}});
    return table;
}

QString FilterFilePath() { return UserDataFolder() + QStringLiteral("/vlm.flt"); }

FilterFileState LoadFilterFile(const QString& path, ReplacementTable& table) {
    const QFileInfo info(path);
    // A dangling link fails exists() but passes isSymLink(), so it goes on to the read and comes
    // back as unreadable rather than missing.
    if (!info.exists() && !info.isSymLink()) return FilterFileState::kMissing;
    FileBytes bytes;
    if (!ReadFileBytes(path, bytes)) return FilterFileState::kUnreadable;
    ConvertToUtf8(bytes);
    // The table is cleared only after a successful read, so both failure states leave the caller's
    // table as it was.
    table.clear();
    LineReader lines(bytes.View());
    for (std::string_view line; lines.Next(line);) {
        const std::string_view search = Between(line, kSearchStart, kReplacementStart);
        if (search.empty()) continue;
        table.push_back({std::string(search), std::string(Between(line, kReplacementStart, kPairEnd))});
    }
    return FilterFileState::kRead;
}

bool SaveFilterFile(const QString& path, const ReplacementTable& table) {
    std::string content;
    for (const ReplacementPair& pair : table) {
        ((((content += kSearchStart) += pair.search) += kReplacementStart) += pair.replacement) += kPairEnd;
        content += "\r\n";
    }
    // WriteWholeFile gives 0 on success; any other value is an error.
    return WriteWholeFile(path, content, IfReadOnly::kMakeWritable) == 0;
}

std::optional<std::string> ApplyReplacementTable(std::string_view text, const ReplacementTable& table) {
    std::string name(text);
    // Pairs run from the last to the first, each over the output of those after it in the table.
    for (auto pair = table.rbegin(); pair != table.rend(); ++pair) {
        // An empty search is skipped because find would match it at every position without
        // advancing, and the loop would never end.
        if (pair->search.empty() || name.find(pair->search) == std::string::npos) continue;
        std::string replaced;
        for (std::size_t at = 0;;) {
            const std::size_t found = name.find(pair->search, at);
            replaced.append(name, at, found == std::string::npos ? std::string::npos : found - at);
            if (found == std::string::npos) break;
            replaced += pair->replacement;
            // Checked after each insertion so that a multiplying table stops early; the check
            // after the loop also covers the tail appended last.
            if (replaced.size() > kMaxReplacedLength) return std::nullopt;
            at = found + pair->search.size();
        }
        if (replaced.size() > kMaxReplacedLength) return std::nullopt;
        name = std::move(replaced);
    }
    return std::string(TrimBlanks(name));
}

}  // namespace velmora
