#include "search/Duplicates.h"

#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace velmora {
namespace {

struct Key {
    std::string_view name;
    std::string_view artist;
    std::string_view title;
    std::int32_t size = 0;
    std::int32_t duration = 0;
};

// The respects the query compares of a node; nothing when it takes no part.
std::optional<Key> KeyOf(const CollectionTree& tree, Position position, const DuplicateQuery& query) {
    const std::string_view text = tree.Text(position);
    Key key;
    if (query.compareTag) {
        RecordTextViews texts;
        RecordTexts(text, texts);
        if (texts[0].empty() || texts[1].empty()) return std::nullopt;
        key.artist = texts[1];
        key.title = texts[0];
    }
    if (query.compareName) key.name = RecordName(text);
    if (query.compareProperty) {
        RecordNumberFields numbers{};
        RecordNumbers(text, numbers);
        key.size = numbers[0];
        key.duration = numbers[1];
    }
    return key;
}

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

int CompareKeys(const Key& a, const Key& b) {
    if (const int c = CompareFolded(a.name, b.name)) return c;
    if (const int c = CompareFolded(a.artist, b.artist)) return c;
    if (const int c = CompareFolded(a.title, b.title)) return c;
    if (a.size != b.size) return a.size < b.size ? -1 : 1;
    if (a.duration != b.duration) return a.duration < b.duration ? -1 : 1;
    return 0;
}

constexpr std::uint64_t kFnvPrime = 0x100000001b3;

std::uint64_t FoldedHash(std::uint64_t hash, std::string_view text) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * kFnvPrime;
    return (hash ^ text.size()) * kFnvPrime;  // "ab" + "c" and "a" + "bc" differ
}

// Equal keys have equal hashes; keys of size and duration alone are their own hash.
std::uint64_t KeyHash(const Key& key, bool numbersOnly) {
    if (numbersOnly) return std::uint64_t(std::uint32_t(key.size)) << 32 | std::uint32_t(key.duration);
    std::uint64_t hash = 0xcbf29ce484222325;
    hash = FoldedHash(hash, key.name);
    hash = FoldedHash(hash, key.artist);
    hash = FoldedHash(hash, key.title);
    hash = (hash ^ std::uint32_t(key.size)) * kFnvPrime;
    return (hash ^ std::uint32_t(key.duration)) * kFnvPrime;
}

struct Group {
    Key key;
    std::vector<Position> members;  // in tree order
};

// Splits nodes of one hash, in tree order, into groups of equal keys (almost always one; more
// only where different keys share a hash) and keeps those of two or more.
void SplitRun(const CollectionTree& tree, const DuplicateQuery& query, bool numbersOnly,
              const std::vector<Position>& run, std::vector<Group>& groups) {
    if (numbersOnly) {
        groups.push_back({*KeyOf(tree, run.front(), query), run});
        return;
    }
    std::vector<Group> split;
    for (const Position position : run) {
        const Key key = *KeyOf(tree, position, query);
        const auto same = std::find_if(split.begin(), split.end(),
                                       [&](const Group& group) { return CompareKeys(group.key, key) == 0; });
        if (same != split.end()) {
            same->members.push_back(position);
        } else {
            split.push_back({key, {position}});
        }
    }
    for (Group& group : split) {
        if (group.members.size() >= 2) groups.push_back(std::move(group));
    }
}

}  // namespace

std::size_t DuplicateGroups::GroupSize(std::size_t group) const {
    const std::size_t end = group + 1 < groupStarts.size() ? groupStarts[group + 1] : members.size();
    return end - groupStarts[group];
}

SearchScope EffectiveScope(const DuplicateQuery& query) {
    return query.compareTag || query.compareAudio ? SearchScope::Files : query.scope;
}

// Equal keys have equal hashes, so a group lies within a run of equal hashes: sorting the small
// hashes, which lie beside each other, is far cheaper than sorting by keys that lie all over the
// collection's memory, and the keys are compared only within a run and between groups.
DuplicateGroups FindDuplicates(const CollectionTree& tree, Position start, const DuplicateQuery& query,
                               JobProgress* progress) {
    DuplicateGroups result;
    if (!query.compareName && !query.compareTag && !query.compareProperty) return result;
    const SearchScope scope = EffectiveScope(query);
    const bool numbersOnly = !query.compareName && !query.compareTag;
    std::vector<std::pair<std::uint64_t, Position>> hashes;
    for (Position p = start; p < tree.Count(); ++p) {
        if (!InScope(tree, p, scope)) continue;
        if (const std::optional<Key> key = KeyOf(tree, p, query)) hashes.emplace_back(KeyHash(*key, numbersOnly), p);
    }
    if (progress) progress->Step(MessageText(Msg::Sorting) + QStringLiteral("..."));
    std::sort(hashes.begin(), hashes.end());

    std::vector<Group> groups;
    std::vector<Position> run;
    for (std::size_t first = 0; first < hashes.size();) {
        std::size_t end = first + 1;
        while (end < hashes.size() && hashes[end].first == hashes[first].first) ++end;
        if (end - first >= 2) {
            run.clear();
            for (std::size_t i = first; i < end; ++i) run.push_back(hashes[i].second);
            SplitRun(tree, query, numbersOnly, run, groups);
        }
        first = end;
    }
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return CompareKeys(a.key, b.key) < 0; });
    for (const Group& group : groups) {
        result.groupStarts.push_back(result.members.size());
        result.members.insert(result.members.end(), group.members.begin(), group.members.end());
    }
    return result;
}

DuplicateGroups SplitDuplicateGroups(const CollectionTree& tree, const DuplicateGroups& groups,
                                     const DuplicateQuery& query) {
    if (!query.compareName && !query.compareTag && !query.compareProperty) return groups;
    DuplicateGroups result;
    std::vector<Group> split;
    std::vector<Position> run;
    for (std::size_t group = 0; group < groups.GroupCount(); ++group) {
        run.clear();
        for (std::size_t i = groups.groupStarts[group]; i < groups.groupStarts[group] + groups.GroupSize(group); ++i) {
            if (KeyOf(tree, groups.members[i], query)) run.push_back(groups.members[i]);
        }
        split.clear();
        SplitRun(tree, query, false, run, split);
        for (const Group& part : split) {
            result.groupStarts.push_back(result.members.size());
            result.members.insert(result.members.end(), part.members.begin(), part.members.end());
        }
    }
    return result;
}

}  // namespace velmora
