#include "search/Duplicates.h"

#include "core/RecordCodec.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace velmora {
namespace {

struct Entry {
    std::string_view name;
    std::string_view artist;
    std::string_view title;
    std::int32_t size;
    std::int32_t duration;
    Position position;
};

// Byte order with the letters A to Z folded to lower case.
int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareKeys(const Entry& a, const Entry& b) {
    if (const int c = CompareFolded(a.name, b.name)) return c;
    if (const int c = CompareFolded(a.artist, b.artist)) return c;
    if (const int c = CompareFolded(a.title, b.title)) return c;
    if (a.size != b.size) return a.size < b.size ? -1 : 1;
    if (a.duration != b.duration) return a.duration < b.duration ? -1 : 1;
    return 0;
}

}  // namespace

std::size_t DuplicateGroups::GroupSize(std::size_t group) const {
    const std::size_t end = group + 1 < groupStarts.size() ? groupStarts[group + 1] : members.size();
    return end - groupStarts[group];
}

SearchScope EffectiveScope(const DuplicateQuery& query) {
    return query.compareTag ? SearchScope::Files : query.scope;
}

DuplicateGroups FindDuplicates(const CollectionTree& tree, Position start, const DuplicateQuery& query) {
    DuplicateGroups groups;
    if (!query.compareName && !query.compareTag && !query.compareProperty) return groups;
    const SearchScope scope = EffectiveScope(query);
    std::vector<Entry> entries;
    RecordTextViews texts;
    RecordNumberFields numbers;
    for (Position p = start; p < tree.Count(); ++p) {
        if (!InScope(tree, p, scope)) continue;
        const std::string_view text = tree.Text(p);
        Entry entry{};
        entry.position = p;
        if (query.compareTag) {
            RecordTexts(text, texts);
            if (texts[0].empty() || texts[1].empty()) continue;
            entry.artist = texts[1];
            entry.title = texts[0];
        }
        if (query.compareName) entry.name = RecordName(text);
        if (query.compareProperty) {
            numbers = {};
            RecordNumbers(text, numbers);
            entry.size = numbers[0];
            entry.duration = numbers[1];
        }
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = CompareKeys(a, b);
        return c != 0 ? c < 0 : a.position < b.position;
    });
    for (std::size_t first = 0; first < entries.size();) {
        std::size_t end = first + 1;
        while (end < entries.size() && CompareKeys(entries[first], entries[end]) == 0) ++end;
        if (end - first >= 2) {
            groups.groupStarts.push_back(groups.members.size());
            for (std::size_t i = first; i < end; ++i) groups.members.push_back(entries[i].position);
        }
        first = end;
    }
    return groups;
}

}  // namespace velmora
