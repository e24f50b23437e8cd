/*
 * Parses a legacy collection file into a linked tree of named nodes plus a list of raw data lines,
 * then turns each node and its line into collection records. Read sorts lines into tree lines and
 * data lines, links each node to its parent through first-child, last-child and next-sibling
 * indices, and requires one data line per node. Convert walks the nodes in pre-order and pairs the
 * i-th visited node with the i-th data line. Names and data lines are views into the bytes the
 * object keeps, so Convert relies on a prior successful Read.
 */
#include "core/LegacyCollection.h"

#include "core/RecordCodec.h"
#include "platform/Text.h"

#include <charconv>
#include <limits>

namespace velmora {
namespace {

// "12;3" counts as data; "12" (no semicolon) and "1;-2" (a minus sign) do not.
bool IsDataLine(std::string_view line) {
    return line.find(';') != std::string_view::npos &&
           line.find_first_not_of("0123456789;") == std::string_view::npos;
}

bool FitsRecord(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

bool LegacyCollection::Read(FileBytes bytes) {
    ConvertToUtf8(bytes);
    bytes_ = std::move(bytes);
    // The root has index 0, depth -1 and an empty name, and it needs a data line of its own.
    nodes_.assign(1, Node{{}, -1});
    dataLines_.clear();

    // Holds the last node index read at each depth; -1 at depth d-1 means a depth-d line has
    // nothing to hang from.
    std::array<int, kDeepestLevel + 1> latestAtDepth;
    latestAtDepth.fill(-1);
    LineReader lines(bytes_.View());
    std::string_view line;
    bool inData = false;
    while (lines.Next(line)) {
        // Once one data line is seen, every later line is data, whatever it holds.
        if (inData || IsDataLine(line)) {
            inData = true;
            dataLines_.push_back(line);
            continue;
        }
        const std::size_t lastTab = line.rfind('\t');
        // Depth comes only from the last tab: "\t\tSong" has its last tab at 1, so depth 2 and
        // name "Song".
        const std::size_t depth = lastTab == std::string_view::npos ? 0 : lastTab + 1;
        if (depth > kDeepestLevel) return false;
        const int parent = depth == 0 ? 0 : latestAtDepth[depth - 1];
        if (parent < 0) return false;
        const int node = int(nodes_.size());
        const std::string_view name = line.substr(lastTab == std::string_view::npos ? 0 : depth);
        nodes_.push_back(Node{TrimBlanks(name), int(depth)});
        Node& parentNode = nodes_[parent];
        // Appending after lastChild keeps siblings in file order for PreOrder.
        if (parentNode.lastChild < 0) {
            parentNode.firstChild = node;
        } else {
            nodes_[parentNode.lastChild].nextSibling = node;
        }
        parentNode.lastChild = node;
        latestAtDepth[depth] = node;
    }
    if (!dataLines_.empty()) dataLines_.pop_back();  // the last line of the file
    return dataLines_.size() == nodes_.size();
}

bool LegacyCollection::Convert(CollectionTree& tree) const {
    tree.Clear();
    const std::vector<int> order = PreOrder();
    // Index i stays within dataLines_ because Read matched its size to the node count.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Node& node = nodes_[order[i]];
        Values l;
        if (!ParseValues(dataLines_[i], l)) return false;
        const bool hasChildren = node.firstChild >= 0;
        Values n{};
        if (i == 0) {
            n = {l[0], l[1], l[3], l[4], l[5], 0};
        } else if (hasChildren) {
            n = {l[0], l[1], l[3], l[4], node.depth == 0 ? l[5] : 0, 0};
        } else {
            // With l[5] = 1234 the last two fields become 123 and 4, and a negative l[2] flips the
            // sign of l[1]. Int64 values keep l[3] * 10 from overflowing before FitsRecord checks
            // it.
            n = {l[0], l[2] < 0 ? -l[1] : l[1], l[3] * 10, l[4] + 1, l[5] / 10, l[5] % 10};
        }
        RecordNumberFields numbers;
        for (int k = 0; k < 6; ++k) {
            if (!FitsRecord(n[k])) return false;
            numbers[k] = std::int32_t(n[k]);
        }
        if (i == 0) {
            tree.Append(0, BuildHeaderRecord(numbers));
        } else if (!hasChildren) {
            tree.Append(node.depth + 1, BuildFileRecord(node.name, numbers, {}));
        } else if (node.depth == 0) {
            tree.Append(1, BuildVolumeRecord(node.name, numbers));
        } else {
            tree.Append(node.depth + 1, BuildFolderRecord(node.name, numbers));
        }
    }
    return true;
}

// Values are taken from the right; once no semicolon is left, the rest of the line is every
// further value (so "5;6" reads as 5;5;5;5;5;6).
bool LegacyCollection::ParseValues(std::string_view line, Values& values) {
    std::string_view rest = line;
    for (int k = 5; k >= 0; --k) {
        const std::size_t semicolon = rest.rfind(';');
        const std::string_view text = semicolon == std::string_view::npos ? rest : rest.substr(semicolon + 1);
        if (semicolon != std::string_view::npos) rest = rest.substr(0, semicolon);
        std::int32_t value = 0;
        // Parsing into int32 rejects a value out of that range, and a leading minus is accepted.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // An empty field such as the middle of "1;;2" fails, and text before the sixth semicolon
        // from the right is ignored.
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
        values[k] = value;
    }
    return true;
}

std::vector<int> LegacyCollection::PreOrder() const {
    std::vector<int> order;
    order.reserve(nodes_.size());
    // Seeding with the root makes order[0] the root, which pairs it with the header line.
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const Node& node = nodes_[pending.back()];
        order.push_back(pending.back());
        pending.pop_back();
        // The first child comes out next; its next sibling once its subtree is done.
        if (node.nextSibling >= 0) pending.push_back(node.nextSibling);
        if (node.firstChild >= 0) pending.push_back(node.firstChild);
    }
    return order;
}

}  // namespace velmora
