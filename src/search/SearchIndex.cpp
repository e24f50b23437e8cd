#include "search/SearchIndex.h"

#include "browser/BrowserTexts.h"
#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "platform/Text.h"
#include "search/TextFolding.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace velmora {
namespace {

constexpr std::size_t kMaxStoredLength = 0xFFFF;
constexpr int kStopCheckInterval = 4096;

template <typename T>
T Clamped(std::int64_t value) {
    return T(std::clamp<std::int64_t>(value, 0, std::numeric_limits<T>::max()));
}

// The number a text begins with, blanks before it skipped ("1999-05" gives 1999); 0 without one.
std::int64_t LeadingNumber(std::string_view text) {
    text = TrimBlanks(text);
    std::int64_t value = 0;
    for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

struct TagsKey {
    std::uint32_t artist, album, comment;
    bool operator==(const TagsKey&) const = default;
};

struct TagsKeyHash {
    std::size_t operator()(const TagsKey& key) const {
        return std::hash<std::uint64_t>()((std::uint64_t(key.artist) << 32 | key.album) * 31 + key.comment);
    }
};

}  // namespace

IndexedKind KindOf(const CollectionTree& tree, Position position) {
    const int level = tree.Level(position);
    if (level == 0) return IndexedKind::Header;
    if (level == 1) return IndexedKind::Volume;
    return tree.HasChildren(position) ? IndexedKind::Folder : IndexedKind::File;
}

class SearchIndex::Builder {
public:
    explicit Builder(SearchIndex& index) : index_(index) {
        index_.store_.assign(kEmptyText, '\0');  // the length of the empty text
        index_.tags_.push_back({kEmptyText, kEmptyText, kEmptyText});
    }

    void Add(const CollectionTree& tree, Position position) {
        const std::string_view record = tree.Text(position);
        const IndexedKind kind = KindOf(tree, position);
        RecordNumberFields n{};
        RecordTextViews texts;
        RecordFields(record, n, texts);

        IndexedNode node{};
        node.title = kEmptyText;
        node.name = NameRef(RecordName(record));
        node.sizeKiB = Clamped<std::uint32_t>(n[0]);
        node.duration = n[1];
        node.flags = std::uint8_t(kind) | (IsMarked(record) ? IndexedNode::kMarked : 0);
        std::int64_t bitrate = kind == IndexedKind::Header ? 0 : EstimateBitrate(n[0], n[1]);
        if (kind == IndexedKind::File) {
            if (n[1] > 0) bitrate = SnapBitrate(bitrate, n[2], n[3], n[4], n[5]);
            node.sampleRate = Clamped<std::uint16_t>(n[2]);
            node.flags |= std::uint8_t((n[3] >= 0 && n[3] <= 15 ? n[3] : 0) << IndexedNode::kModeShift);
            if (std::any_of(texts.begin(), texts.end(), [](std::string_view text) { return !text.empty(); })) {
                node.flags |= IndexedNode::kHasTag;
            }
            node.title = texts[0].empty() ? kEmptyText : IsAsciiText(texts[0]) ? kInRecord : Store(FoldedText(texts[0]));
            node.tags = TagsEntry(texts[1], texts[2], texts[5]);
            node.track = Clamped<std::uint8_t>(LeadingNumber(texts[3]));
            node.year = Clamped<std::uint16_t>(LeadingNumber(texts[4]));
        }
        node.bitrate = Clamped<std::uint16_t>(bitrate);
        index_.nodes_.push_back(node);
    }

private:
    std::uint32_t Store(std::string_view folded) {
        if (folded.size() > kMaxStoredLength) {
            std::size_t cut = kMaxStoredLength;
            while (cut > 0 && (folded[cut] & 0xC0) == 0x80) --cut;
            folded = folded.substr(0, cut);
        }
        std::vector<char>& store = index_.store_;
        const std::uint32_t offset = std::uint32_t(store.size() + 2);
        store.push_back(char(folded.size() & 0xFF));
        store.push_back(char(folded.size() >> 8));
        store.insert(store.end(), folded.begin(), folded.end());
        return offset;
    }

    // A name as the browser shows it, folded; in place when the record's bytes already are that.
    std::uint32_t NameRef(std::string_view name) {
        const bool escaped = name.find('%') != std::string_view::npos;
        if (!escaped && IsAsciiText(name)) return kInRecord;
        return Store(FoldedText(escaped ? DisplayedName(name).toStdString() : std::string(name)));
    }

    // Stored once per different text.
    std::uint32_t SharedText(std::string_view text) {
        if (text.empty()) return kEmptyText;
        const auto [found, added] = shared_.try_emplace(std::string(text), 0);
        if (added) found->second = Store(FoldedText(text));
        return found->second;
    }

    std::uint32_t TagsEntry(std::string_view artist, std::string_view album, std::string_view comment) {
        // The files of an album mostly follow one another with the same texts.
        if (artist == lastArtist_ && album == lastAlbum_ && comment == lastComment_) return lastTags_;
        const TagsKey key{SharedText(artist), SharedText(album), SharedText(comment)};
        const auto [found, added] = tagsEntries_.try_emplace(key, std::uint32_t(index_.tags_.size()));
        if (added) index_.tags_.push_back({key.artist, key.album, key.comment});
        lastArtist_ = artist;
        lastAlbum_ = album;
        lastComment_ = comment;
        lastTags_ = found->second;
        return lastTags_;
    }

    SearchIndex& index_;
    std::unordered_map<std::string, std::uint32_t> shared_;
    std::unordered_map<TagsKey, std::uint32_t, TagsKeyHash> tagsEntries_;
    std::string_view lastArtist_, lastAlbum_, lastComment_;
    std::uint32_t lastTags_ = 0;
};

std::optional<SearchIndex> SearchIndex::Build(const CollectionTree& tree, std::stop_token stop) {
    SearchIndex index;
    index.tree_ = &tree;
    static std::atomic<std::uint64_t> builds{0};
    index.generation_ = ++builds;
    index.nodes_.reserve(std::size_t(tree.Count()));
    Builder builder(index);
    for (Position p = 0; p < tree.Count(); ++p) {
        if (p % kStopCheckInterval == 0 && stop.stop_requested()) return std::nullopt;
        builder.Add(tree, p);
    }
    index.store_.shrink_to_fit();
    index.tags_.shrink_to_fit();
    return index;
}

std::string_view SearchIndex::Stored(std::uint32_t offset) const {
    const auto length = std::size_t(std::uint8_t(store_[offset - 2])) | std::size_t(std::uint8_t(store_[offset - 1])) << 8;
    return {store_.data() + offset, length};
}

std::size_t SearchIndex::Bytes() const {
    return sizeof(SearchIndex) + nodes_.capacity() * sizeof(IndexedNode) + tags_.capacity() * sizeof(IndexedTags) +
           store_.capacity();
}

}  // namespace velmora
