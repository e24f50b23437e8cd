/*
 * Reads and writes the collection file format. ParseCollection cuts the text at its first NUL and
 * calls ConvertToUtf8. It then gives the bytes to the tree's text store and appends one node per
 * line, each pointing into that buffer, so no text is copied. WriteCollection rebuilds the
 * tab-indented CR LF lines and hands them to the sink in blocks.
 */
#include "core/CollectionFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace velmora {
namespace {

// Bytes gathered before each call of the sink, so a large tree takes few calls without the whole
// file being held at once.
constexpr std::size_t kWriteBlock = std::size_t(1) << 20;
// Collection lines are rarely this short: room for that many nodes is virtual memory only,
// and saves the copies of a growing array.
constexpr std::size_t kShortLine = 40;

}  // namespace

bool LooksLikeCollection(const FileBytes& bytes) { return bytes.size > 0 && bytes.data[0] == '\x01'; }

CollectionReading ParseCollection(FileBytes bytes) {
    // Text after the first NUL is dropped before conversion, so it never reaches the tree.
    if (const std::size_t nul = bytes.View().find('\0'); nul != std::string_view::npos) bytes.size = nul;
    ConvertToUtf8(bytes);

    CollectionReading reading;
    const std::size_t size = bytes.size;
    char* const buffer = reading.tree.TakeBuffer(std::move(bytes.data), size);
    // For example, a 4000-byte file reserves 4000 / 40 + 1 = 101 entries; the clamp keeps the int
    // conversion from overflowing.
    reading.tree.Reserve(int(std::min<std::size_t>(size / kShortLine + 1, INT32_MAX)));
    LineReader lines({buffer, size});
    std::string_view line;
    std::size_t previousLevel = 0;
    bool keeping = true;
    for (bool first = true; lines.Next(line); first = false) {
        std::size_t level = 0;
        while (level < line.size() && (line[level] == '\t' || line[level] == ' ')) ++level;
        const std::string_view text = line.substr(level);
        if (first) {
            // The root is level 0 whatever its indentation, so the next line's check is made
            // against level 0.
            level = 0;
        } else if (level > previousLevel + 1 || text.size() > UINT32_MAX) {
            // For example, a level-3 line right after a level-1 line ends the reading here; the
            // nodes already appended stay.
            reading.complete = false;
            break;
        } else if (level == 0) {
            keeping = false;  // a further top-level node: dropped with its subtree
        }
        // Gives a writable pointer at the same offset into the adopted buffer, since the reader's
        // view is const.
        if (keeping) reading.tree.AppendStored(int(level), buffer + (text.data() - buffer), text.size());
        // Updated for dropped lines too, so the level check continues through a dropped subtree.
        previousLevel = level;
    }
    return reading;
}

bool WriteCollection(const CollectionTree& tree, const std::function<bool(std::string_view)>& sink) {
    static const std::string tabs(256, '\t');
    std::string block;
    const auto flushed = [&] {
        const bool ok = sink(block);
        block.clear();
        return ok;
    };
    for (Position p = 0; p < tree.Count(); ++p) {
        for (std::size_t level = std::size_t(tree.Level(p)); level > 0;) {
            // Levels above 256 are written in several runs of up to 256 tabs.
            const std::size_t run = std::min(level, tabs.size());
            block.append(tabs, 0, run);
            level -= run;
        }
        block.append(tree.Text(p));
        block.append("\r\n");
        if (block.size() >= kWriteBlock && !flushed()) return false;
    }
    // An empty tree never calls the sink and returns true.
    return block.empty() || flushed();
}

}  // namespace velmora
