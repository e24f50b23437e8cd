#pragma once

// The replacement table that cleans names built by the file renamer: ordered pairs of a text to
// find and its replacement, kept in the filter file "vlm.flt" in the user's data folder, one pair
// a line: character 1, the search text, character 2, the replacement, character 3, CR LF.

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct ReplacementPair {
    std::string search;
    std::string replacement;
    bool operator==(const ReplacementPair&) const = default;
};
using ReplacementTable = std::vector<ReplacementPair>;

// The nine characters names may not hold, each replaced by nothing.
ReplacementTable DefaultReplacementTable();

QString FilterFilePath();

enum class FilterFileState {
    kRead,        // the table holds the file's pairs (none for an empty file)
    kMissing,     // no file: the table is unchanged
    kUnreadable,  // a file that cannot be read: the table is unchanged, and the file must be kept
};
// Lines end at CR, LF or CR LF; bytes that are not valid UTF-8 are read as Windows-1252. A line
// without character 1 and 2 or with an empty search text gives no pair.
FilterFileState LoadFilterFile(const QString& path, ReplacementTable& table);
// Written through the safe file writer, after giving the owner write permission back.
bool SaveFilterFile(const QString& path, const ReplacementTable& table);

// The longest text the pairs may make of a name; longer means the table multiplies the text.
inline constexpr std::size_t kMaxReplacedLength = 64 * 1024;
// Applies the pairs from the last to the first, each replacing every occurrence left to right
// without looking at what it inserted, then trims blanks at both ends. Nothing when the text
// would grow beyond kMaxReplacedLength.
std::optional<std::string> ApplyReplacementTable(std::string_view text, const ReplacementTable& table);

}  // namespace velmora
