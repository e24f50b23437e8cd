/*
 * Builds the search index by splitting the tree's positions into ranges that threads fill in
 * parallel, each with a Builder holding its own text store and tag table. After every thread has
 * finished, the builders' stores and tables are appended one after another to the index's, in
 * range order, and their nodes' offsets are shifted to match. Folded texts are stored behind a
 * two-byte little-endian length, and lookups read that length just before the offset. The tag
 * table interns each artist, album and comment triple so that repeated triples share one entry.
 */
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
#include <thread>
#include <unordered_map>

namespace velmora {
namespace {

constexpr std::size_t kMaxStoredLength = 0xFFFF;
constexpr std::size_t kStopCheckInterval = 4096;
constexpr std::size_t kMinimumPart = 65536;

template <typename T>
T Clamped(std::int64_t value) {
    // Negative values become 0 and values above the type's maximum become that maximum, so a track
    // number of 300 is stored as 255.
    return T(std::clamp<std::int64_t>(value, 0, std::numeric_limits<T>::max()));
}

// The number a text begins with, blanks before it skipped ("1999-05" gives 1999); 0 without one.
std::int64_t LeadingNumber(std::string_view text) {
    text = TrimBlanks(text);
    std::int64_t value = 0;
    // Digits stop being read once the value reaches a million: "12345678" gives 1234567, which
    // Clamped then limits to 65535 for the year.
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
        // Packs artist and album into 64 bits and mixes in the comment, so triples that differ
        // only in comment still hash apart.
        return std::hash<std::uint64_t>()((std::uint64_t(key.artist) << 32 | key.album) * 31 + key.comment);
    }
};

}  // namespace

// The header is at level 0 and volumes at level 1; deeper nodes are folders if they have children,
// else files.
IndexedKind KindOf(const CollectionTree& tree, Position position) {
    const int level = tree.Level(position);
    if (level == 0) return IndexedKind::Header;
    if (level == 1) return IndexedKind::Volume;
    return tree.HasChildren(position) ? IndexedKind::Folder : IndexedKind::File;
}

// The index of one range of the tree: its nodes, and a store and tag table of its own, joined to
// the others' afterwards.
class SearchIndex::Builder {
public:
    // Each builder's store begins with two zero bytes, so offset kEmptyText reads length 0. Tag
    // entry 0 is all empty. JoinTo relies on both of these.
    explicit Builder(IndexContent content = IndexContent::Everything) : content_(content) {
        store_.assign(kEmptyText, '\0');  // the length of the empty text
        tags_.push_back({kEmptyText, kEmptyText, kEmptyText});
    }

    IndexedNode Node(const CollectionTree& tree, Position position) {
        const std::string_view record = tree.Text(position);
        const IndexedKind kind = KindOf(tree, position);
        IndexedNode node{};
        node.name = NameRef(RecordName(record));
        node.title = kEmptyText;
        // The kind takes the low two bits and the mark bit 4; a names-only index stops here with
        // no numbers filled in.
        node.flags = std::uint8_t(kind) | (IsMarked(record) ? IndexedNode::kMarked : 0);
        if (content_ == IndexContent::NamesOnly) return node;

        RecordNumberFields n{};
        RecordTextViews texts;
        RecordFields(record, n, texts);
        node.sizeKiB = Clamped<std::uint32_t>(n[0]);
        node.duration = n[1];
        // Volumes and folders get an estimate from their totals; only files with a positive
        // duration have it passed through SnapBitrate.
        std::int64_t bitrate = kind == IndexedKind::Header ? 0 : EstimateBitrate(n[0], n[1]);
        if (kind == IndexedKind::File) {
            if (n[1] > 0) bitrate = SnapBitrate(bitrate, n[2], n[3], n[4], n[5]);
            node.sampleRate = Clamped<std::uint16_t>(n[2]);
            // A channel mode outside 0..15 would not fit the top four bits, so it is stored as 0.
            node.flags |= std::uint8_t((n[3] >= 0 && n[3] <= 15 ? n[3] : 0) << IndexedNode::kModeShift);
            if (std::any_of(texts.begin(), texts.end(), [](std::string_view text) { return !text.empty(); })) {
                node.flags |= IndexedNode::kHasTag;
            }
            // An ASCII title is read from the record in place; any other title is folded and
            // copied into the store.
            node.title = texts[0].empty() ? kEmptyText : IsAsciiText(texts[0]) ? kInRecord : Store(FoldedText(texts[0]));
            node.tags = TagsEntry(texts[1], texts[2], texts[5]);
            node.track = Clamped<std::uint8_t>(LeadingNumber(texts[3]));
            node.year = Clamped<std::uint16_t>(LeadingNumber(texts[4]));
        }
        node.bitrate = Clamped<std::uint16_t>(bitrate);
        return node;
    }

    // Moves the texts and tags onto the index's, the references of `nodes` following them.
    void JoinTo(SearchIndex& index, IndexedNode* nodes, std::size_t count) const {
        // The builder's own offsets assume a store that begins with the two empty-length bytes.
        // Dropping those bytes and appending the rest moves every offset by the index's current
        // size minus 2.
        const auto storeShift = std::uint32_t(index.store_.size() - kEmptyText);
        const auto tagsShift = std::uint32_t(index.tags_.size() - 1);
        const auto shifted = [storeShift](std::uint32_t ref) {
            return ref == kInRecord || ref == kEmptyText ? ref : ref + storeShift;
        };
        index.store_.insert(index.store_.end(), store_.begin() + kEmptyText, store_.end());
        for (auto tags = tags_.begin() + 1; tags != tags_.end(); ++tags) {
            index.tags_.push_back({shifted(tags->artist), shifted(tags->album), shifted(tags->comment)});
        }
        // The first range joins an index that holds only the empty text and entry 0, so both
        // shifts are 0 and its nodes stay as they are.
        if (storeShift == 0 && tagsShift == 0) return;
        for (IndexedNode* node = nodes; node != nodes + count; ++node) {
            node->name = shifted(node->name);
            node->title = shifted(node->title);
            // Tag entry 0 means no tags, so it is never shifted.
            if (node->tags != 0) node->tags += tagsShift;
        }
    }

private:
    std::uint32_t Store(std::string_view folded) {
        if (folded.size() > kMaxStoredLength) {
            std::size_t cut = kMaxStoredLength;
            while (cut > 0 && (folded[cut] & 0xC0) == 0x80) --cut;
            folded = folded.substr(0, cut);
        }
        // The returned offset points past the two length bytes; Stored reads the length back from
        // the two bytes before it.
        const std::uint32_t offset = std::uint32_t(store_.size() + 2);
        store_.push_back(char(folded.size() & 0xFF));
        store_.push_back(char(folded.size() >> 8));
        store_.insert(store_.end(), folded.begin(), folded.end());
        return offset;
    }

    // A name as the browser shows it, folded; in place when the record's bytes already are that.
    std::uint32_t NameRef(std::string_view name) {
        // A name containing '%' is decoded to the text the browser shows before folding, so it is
        // never read in place.
        const bool escaped = name.find('%') != std::string_view::npos;
        if (!escaped && IsAsciiText(name)) return kInRecord;
        return Store(FoldedText(escaped ? DisplayedName(name).toStdString() : std::string(name)));
    }

    // Stored once per different text.
    std::uint32_t SharedText(std::string_view text) {
        if (text.empty()) return kEmptyText;
        // Keyed by the raw text, so each distinct text is folded and stored only once per builder;
        // another range may store it again.
        const auto [found, added] = shared_.try_emplace(std::string(text), 0);
        if (added) found->second = Store(FoldedText(text));
        return found->second;
    }

    std::uint32_t TagsEntry(std::string_view artist, std::string_view album, std::string_view comment) {
        // The files of an album mostly follow one another with the same texts.
        if (artist == lastArtist_ && album == lastAlbum_ && comment == lastComment_) return lastTags_;
        const TagsKey key{SharedText(artist), SharedText(album), SharedText(comment)};
        const auto [found, added] = tagsEntries_.try_emplace(key, std::uint32_t(tags_.size()));
        if (added) tags_.push_back({key.artist, key.album, key.comment});
        lastArtist_ = artist;
        lastAlbum_ = album;
        lastComment_ = comment;
        lastTags_ = found->second;
        return lastTags_;
    }

    IndexContent content_;
    std::vector<char> store_;
    std::vector<IndexedTags> tags_;
    std::unordered_map<std::string, std::uint32_t> shared_;
    std::unordered_map<TagsKey, std::uint32_t, TagsKeyHash> tagsEntries_;
    std::string_view lastArtist_, lastAlbum_, lastComment_;
    std::uint32_t lastTags_ = 0;
};

std::optional<SearchIndex> SearchIndex::Build(const CollectionTree& tree, std::stop_token stop, IndexContent content) {
    // Shared by all builds, so each index gets a generation no earlier index had.
    static std::atomic<std::uint64_t> builds{0};
    SearchIndex index;
    index.tree_ = &tree;
    index.generation_ = ++builds;
    const auto count = std::size_t(tree.Count());
    index.nodes_.resize(count);
    // One range of the tree per core, each with its own builder.
    const std::size_t parts =
        std::clamp<std::size_t>(count / kMinimumPart, 1, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<Builder> builders;
    for (std::size_t part = 0; part < parts; ++part) builders.emplace_back(content);
    std::atomic<bool> stopped{false};
    const auto partBegin = [&](std::size_t part) { return count * part / parts; };
    const auto build = [&](std::size_t part) {
        for (std::size_t p = partBegin(part); p < partBegin(part + 1); ++p) {
            // Checked at each position that is a multiple of 4096; setting the shared flag makes
            // the other threads give up at their next check.
            if (p % kStopCheckInterval == 0 && (stopped || stop.stop_requested())) {
                stopped = true;
                return;
            }
            index.nodes_[p] = builders[part].Node(tree, Position(p));
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t part = 1; part < parts; ++part) helpers.emplace_back(build, part);
        build(0);
    }
    if (stopped) return std::nullopt;
    index.store_.assign(kEmptyText, '\0');
    index.tags_.push_back({kEmptyText, kEmptyText, kEmptyText});
    // Joined in range order, so the store and the tag table follow tree order.
    for (std::size_t part = 0; part < parts; ++part) {
        builders[part].JoinTo(index, index.nodes_.data() + partBegin(part), partBegin(part + 1) - partBegin(part));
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
    // Counts the capacity of each vector, not its size; the two shrink_to_fit calls in Build bring
    // these close together.
    return sizeof(SearchIndex) + nodes_.capacity() * sizeof(IndexedNode) + tags_.capacity() * sizeof(IndexedTags) +
           store_.capacity();
}

}  // namespace velmora
