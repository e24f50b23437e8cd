/*
 * Runs a parsed instant query over the nodes of a SearchIndex, or only over the previous rows when
 * the new query narrows the last one. RunInstantQuery splits positions into chunks that RunChunks
 * hands to threads. Each chunk scans its positions in order with its own NodeMatcher, which
 * evaluates the query tree per node. For path: and vol: terms, the matcher keeps an AncestorTrail
 * that follows the scan forward. Matches gathered per chunk are joined in chunk order.
 * InstantSearch keeps the last query, its rows and the index generation between calls.
 */
#include "search/InstantSearch.h"

#include "browser/BrowserTexts.h"
#include "core/RecordCodec.h"
#include "platform/Text.h"
#include "search/CaseFolding.h"
#include "search/TextFolding.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <cstdlib>
#include <thread>

namespace velmora {
namespace {

// The stop token is checked only once every 1024 positions of a chunk, yet a stop still ends each
// chunk soon.
constexpr int kStopCheckInterval = 1024;
// A chunk holds at least 8192 positions, and otherwise about an eighth of one thread's share, so
// threads that finish early take more chunks.
constexpr std::size_t kMinimumChunk = 8192;
constexpr int kChunksPerThread = 8;
// The previous results lie scattered over the tree: their entries and records are asked for this
// many rows ahead of their turn, so that the memory serves several at once.
constexpr std::size_t kPrefetchDistance = 8;

// A text of a node as a query compares it: either already in the compared form, or ASCII whose
// letters are still to be lowered.
// With an end byte, the text ends at its first end byte: a field of a record, read in place.
struct Haystack {
    std::string_view text;
    bool lowerAscii = false;
    char end = '\0';

    bool Contains(std::string_view part) const {
        // Haystacks flagged for lowering go to ContainsLowered, which also gets the end byte.
        // Other haystacks are matched by plain byte containment, because their text is already in
        // compared form.
        return lowerAscii ? ContainsLowered(text, part, end) : ContainsBytes(text, part);
    }
};

constexpr char kNameEnd = '\x01';
constexpr char kTitleStart = '\x15';
constexpr char kTitleEnd = '\x16';

// A file record's title and what follows it, up to the title's end byte.
Haystack RecordTitle(std::string_view record) {
    // Without a title-start byte the haystack is empty, so title: matches nothing. Otherwise it
    // begins after that byte and ends at kTitleEnd.
    const std::size_t start = record.find(kTitleStart);
    return {start == std::string_view::npos ? std::string_view() : record.substr(start + 1), true, kTitleEnd};
}

// The directories above the nodes of a scan in pre-order: the folder path within the volume
// ("Rock\Live") and the volume's name, in the form the query compares.
class AncestorTrail {
public:
    AncestorTrail(const SearchIndex& index, bool folded) : index_(index), tree_(index.Tree()), folded_(folded) {}

    // The trail of `position`, found by walking back to its ancestors.
    void Start(Position position) {
        std::vector<Position> ancestors;
        int level = tree_.Level(position);
        // In pre-order, the nearest earlier node of a lower level is the parent. Taking each next
        // lower level while walking back yields the ancestors up to the volume: a level-3 node
        // finds its level-2 folder, then its level-1 volume.
        for (Position p = position - 1; p > 0 && level > 1; --p) {
            if (tree_.Level(p) < level) {
                ancestors.push_back(p);
                level = tree_.Level(p);
            }
        }
        // Ancestors are entered outermost first, because Enter builds each path on its parent's.
        for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) Enter(*a);
        last_ = position - 1;
        MoveTo(position);
    }

    // Follows the scan forward to `position`, past every directory on the way.
    void MoveTo(Position position) {
        // Positions must come in ascending order. Every skipped position in between is still
        // visited, so no directory is missed while `within` rows jump ahead.
        for (Position p = last_ + 1; p <= position; ++p) {
            if (tree_.Level(p) == 1 || tree_.HasChildren(p)) Enter(p);
        }
        last_ = position;
    }

    // Whether the folder path of `position`, or its volume's name, holds the term's text. The
    // nodes of a folder share the answer: it is found once per folder and term.
    bool PathContains(const QueryNode& term, Position position) {
        const auto level = std::size_t(tree_.Level(position));
        // A node's path is its parent's path, which ends at pathEnd_[level - 1]. A volume at level
        // 1 has an empty path and visit 0.
        const std::size_t end = level >= 2 ? pathEnd_[level - 1] : 0;
        // The answer is keyed by the parent's visit, so all nodes of one folder share a single
        // containment test per term.
        return Remembered(term, level >= 2 ? entered_[level - 1] : 0,
                          [&] { return Haystack{std::string_view(path_).substr(0, end)}.Contains(term.text); });
    }
    bool VolumeContains(const QueryNode& term) {
        return Remembered(term, entered_[1], [&] { return Haystack{volume_}.Contains(term.text); });
    }

private:
    // `holds` is asked only when the directory `visit` differs from the last one asked for this term.
    template <class Holds>
    bool Remembered(const QueryNode& term, std::uint64_t visit, Holds holds) {
        // A linear list keyed by the term's address, so the QueryNode tree must not move while the
        // trail is in use.
        for (Answer& answer : answers_) {
            if (answer.term != &term) continue;
            if (answer.visit != visit) answer = {&term, visit, holds()};
            return answer.holds;
        }
        answers_.push_back({&term, visit, holds()});
        return answers_.back().holds;
    }

    void Enter(Position directory) {
        const auto level = std::size_t(tree_.Level(directory));
        // Both per-level vectors grow when the trail first reaches a deeper level.
        if (pathEnd_.size() <= level) {
            pathEnd_.resize(level + 1, 0);
            entered_.resize(level + 1, 0);
        }
        // Each entered directory gets a fresh visit number, so a later folder at the same level
        // never reuses an earlier folder's answers.
        entered_[level] = ++visits_;
        const std::string name = ComparedName(directory);
        if (level == 1) {
            volume_ = name;
            path_.clear();
        } else {
            // Cutting the path back to the parent's end drops the names of a sibling branch left
            // behind. Levels above 2 add a backslash: level 2 "Rock" then level 3 "Live" gives
            // "Rock\Live".
            path_.resize(pathEnd_[level - 1]);
            if (level > 2) path_ += '\\';
            path_ += name;
        }
        pathEnd_[level] = path_.size();
    }

    std::string ComparedName(Position position) const {
        const std::string_view name = RecordName(tree_.Text(position));
        // When case must match, names are compared as displayed. Otherwise the index's stored form
        // is used, or the record name with its ASCII letters lowered when the index keeps it in
        // the record.
        if (!folded_) return DisplayedName(name).toStdString();
        const std::uint32_t ref = index_.Node(position).name;
        return ref == kInRecord ? AsciiLowerCopy(name) : std::string(index_.Stored(ref));
    }

    const SearchIndex& index_;
    const CollectionTree& tree_;
    bool folded_;
    Position last_ = 0;
    std::string path_;
    std::vector<std::size_t> pathEnd_;
    std::string volume_;
    // Each directory on the trail by its visit, counted from 1; 0 for none (a volume's own path).
    std::vector<std::uint64_t> entered_;
    std::uint64_t visits_ = 0;
    struct Answer {
        const QueryNode* term;
        std::uint64_t visit;
        bool holds;
    };
    std::vector<Answer> answers_;
};

class NodeMatcher {
public:
    NodeMatcher(const SearchIndex& index, const InstantQuery& query)
        : index_(index), tree_(index.Tree()), query_(query), folded_(!query.MatchCase()) {
        // The trail is built only for queries that use ancestors. Path and Volume terms, the only
        // users of trail_, set that flag when parsed.
        if (query.UsesAncestors()) trail_.emplace(index, folded_);
    }

    void StartAt(Position position) {
        if (trail_) trail_->Start(position);
    }

    bool Matches(Position position) {
        if (trail_) trail_->MoveTo(position);
        // The trail must move first so that path: and vol: terms see this position's folder.
        return Holds(query_.Root(), position, index_.Node(position));
    }

private:
    bool Holds(const QueryNode& node, Position position, const IndexedNode& entry) {
        switch (node.kind) {
            case QueryNodeKind::All:
                return std::all_of(node.children.begin(), node.children.end(),
                                   [&](const QueryNode& child) { return Holds(child, position, entry); });
            case QueryNodeKind::Any:
                return std::any_of(node.children.begin(), node.children.end(),
                                   [&](const QueryNode& child) { return Holds(child, position, entry); });
            case QueryNodeKind::Not: return !Holds(node.children.front(), position, entry);
            case QueryNodeKind::Text: return TextHolds(node, position, entry);
            case QueryNodeKind::Number: return NumberHolds(node, entry);
        }
        return false;
    }

    bool TextHolds(const QueryNode& term, Position position, const IndexedNode& entry) {
        const bool file = entry.Kind() == IndexedKind::File;
        switch (term.field) {
            case QueryField::Name: return NameOf(position, entry).Contains(term.text);
            case QueryField::Extension: {
                if (!file) return false;
                // Only the text after a file's last dot is compared, so "a.tar.gz" gives "gz" and
                // a name without a dot never matches. A stored name is compared as it is; a name
                // in the record is compared with ASCII lowering.
                std::string_view name = entry.name == kInRecord ? RecordName(tree_.Text(position))
                                                                : index_.Stored(entry.name);
                const std::size_t dot = name.rfind('.');
                if (dot == std::string_view::npos) return false;
                name.remove_prefix(dot + 1);
                return entry.name == kInRecord ? EqualsLowered(name, term.text) : name == term.text;
            }
            case QueryField::Path: return trail_->PathContains(term, position);
            case QueryField::Volume: return trail_->VolumeContains(term);
            case QueryField::Title:
            case QueryField::Artist:
            case QueryField::Album:
            case QueryField::Comment: return file && TagTextOf(term.field, position, entry).Contains(term.text);
            default: return false;
        }
    }

    static bool NumberHolds(const QueryNode& term, const IndexedNode& entry) {
        const bool file = entry.Kind() == IndexedKind::File;
        std::int64_t value = 0;
        switch (term.field) {
            case QueryField::Year:
                // A year or track of 0 matches no term, not even year:..2000.
                if (!file || entry.year == 0) return false;
                value = entry.year;
                break;
            case QueryField::Track:
                if (!file || entry.track == 0) return false;
                value = entry.track;
                break;
            case QueryField::SampleRate:
                if (!file) return false;
                value = entry.sampleRate;
                break;
            case QueryField::Mode:
                if (!file) return false;
                value = entry.ChannelMode();
                break;
            case QueryField::Vbr:
                if (!file) return false;
                // A negative duration gives vbr:yes, and duration: compares the absolute value.
                value = entry.duration < 0;
                break;
            case QueryField::Tag:
                if (!file) return false;
                value = entry.HasTag();
                break;
            // Bitrate, size, duration, is: and marked: apply to every kind of node, not only to
            // files.
            case QueryField::Bitrate: value = entry.bitrate; break;
            // Sizes are kept in KiB, so the compared values are multiples of 1024. size:700kb
            // gives 716800, which a node of 700 KiB meets exactly.
            case QueryField::Size: value = std::int64_t(entry.sizeKiB) * 1024; break;
            case QueryField::Duration: value = std::abs(std::int64_t(entry.duration)); break;
            case QueryField::Is: value = std::int64_t(entry.Kind()); break;
            case QueryField::Marked: value = entry.Marked(); break;
            default: return false;
        }
        return value >= term.range.low && value <= term.range.high;
    }

    Haystack NameOf(Position position, const IndexedNode& entry) {
        if (folded_) {
            // When folded, names in the record are read in place up to kNameEnd with ASCII
            // lowering; stored names are used as they are.
            if (entry.name == kInRecord) return {tree_.Text(position), true, kNameEnd};
            return {index_.Stored(entry.name)};
        }
        const std::string_view name = RecordName(tree_.Text(position));
        // Names containing "%" are compared as displayed, built in scratch_. The returned view
        // stays valid only until the next call.
        if (name.find('%') == std::string_view::npos) return {name};
        scratch_ = DisplayedName(name).toStdString();
        return {scratch_};
    }

    Haystack TagTextOf(QueryField field, Position position, const IndexedNode& entry) const {
        // When case must match, the record's own tag texts are read; Comment is the sixth of them.
        if (!folded_) {
            RecordTextViews texts;
            RecordTexts(tree_.Text(position), texts);
            switch (field) {
                case QueryField::Title: return {texts[0]};
                case QueryField::Artist: return {texts[1]};
                case QueryField::Album: return {texts[2]};
                default: return {texts[5]};
            }
        }
        // Folded tag texts come from the index; a title kept in the record is read in place, as
        // the name is.
        const IndexedTags& tags = index_.Tags(entry.tags);
        switch (field) {
            case QueryField::Title:
                return entry.title == kInRecord ? RecordTitle(tree_.Text(position)) : Haystack{index_.Stored(entry.title)};
            case QueryField::Artist: return {index_.Stored(tags.artist)};
            case QueryField::Album: return {index_.Stored(tags.album)};
            default: return {index_.Stored(tags.comment)};
        }
    }

    const SearchIndex& index_;
    const CollectionTree& tree_;
    const InstantQuery& query_;
    bool folded_;
    std::optional<AncestorTrail> trail_;
    std::string scratch_;
};

void Prefetch(const SearchIndex& index, Position position) {
    // Only a hint to the processor; it changes no result.
    __builtin_prefetch(&index.Node(position));
    __builtin_prefetch(index.Tree().Text(position).data());
}

// Runs `chunkCount` chunks on the cores; false when stopped.
bool RunChunks(std::size_t chunkCount, std::size_t threadCount, std::stop_token stop,
               const std::function<bool(std::size_t chunk)>& run) {
    // A shared counter hands out the chunks.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    const auto work = [&] {
        for (std::size_t chunk = next++; chunk < chunkCount && !stopped; chunk = next++) {
            // Once one chunk fails, no thread takes another chunk; chunks already running end by
            // their own stop checks.
            if (!run(chunk)) stopped = true;
        }
    };
    {
        // The calling thread works too. The helper jthreads join at the end of this block, so the
        // flag and the results are read only after all work has ended.
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threadCount; ++t) helpers.emplace_back(work);
        work();
    }
    // A stop requested after the last chunk has finished still returns false.
    return !stopped && !stop.stop_requested();
}

}  // namespace

std::optional<std::vector<Position>> RunInstantQuery(const SearchIndex& index, const InstantQuery& query,
                                                     std::stop_token stop, const std::vector<Position>* within) {
    // The units of work: ranges of positions, or of the indices into `within`.
    const std::size_t total = within ? within->size() : std::size_t(std::max(index.Count() - 1, 0));
    const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
    // Example: 1,000,000 positions on 8 threads give 1,000,000 / 64 + 1 = 15626 positions per
    // chunk and 64 chunks. 10,000 positions give the minimum of 8192, so 2 chunks run on 2
    // threads.
    const std::size_t chunkSize = std::max(kMinimumChunk, total / (threads * kChunksPerThread) + 1);
    const std::size_t chunkCount = (total + chunkSize - 1) / chunkSize;
    // Each chunk writes only its own vector, so no locking is needed.
    std::vector<std::vector<Position>> found(chunkCount);
    const bool complete = RunChunks(chunkCount, std::min(threads, chunkCount), stop, [&](std::size_t chunk) {
        const std::size_t first = chunk * chunkSize;
        const std::size_t last = std::min(total, first + chunkSize);
        const auto positionAt = [&](std::size_t i) { return within ? (*within)[i] : Position(i + 1); };
        NodeMatcher matcher(index, query);
        // A chunk can start at any position, so the trail is rebuilt there by walking back.
        matcher.StartAt(positionAt(first));
        for (std::size_t i = first; i < last; ++i) {
            if ((i - first) % kStopCheckInterval == 0 && stop.stop_requested()) return false;
            // Only the scattered `within` rows are prefetched.
            if (within && i + kPrefetchDistance < last) Prefetch(index, positionAt(i + kPrefetchDistance));
            const Position position = positionAt(i);
            if (matcher.Matches(position)) found[chunk].push_back(position);
        }
        return true;
    });
    if (!complete) return std::nullopt;
    std::vector<Position> rows;
    std::size_t count = 0;
    for (const std::vector<Position>& part : found) count += part.size();
    rows.reserve(count);
    // Joining the parts in chunk order keeps the rows in scan order.
    for (const std::vector<Position>& part : found) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

InstantSearch::Outcome InstantSearch::Search(const SearchIndex& index, std::string_view text, bool matchCase,
                                             std::stop_token stop) {
    Outcome outcome;
    std::variant<InstantQuery, QueryError> parsed = InstantQuery::Parse(text, matchCase);
    if (const QueryError* error = std::get_if<QueryError>(&parsed)) {
        outcome.error = *error;
        return outcome;
    }
    InstantQuery& query = std::get<InstantQuery>(parsed);
    // The last rows are only filtered when the index is unchanged since they were found and the
    // new query can find nothing the old one missed.
    outcome.refined = lastQuery_ && lastGeneration_ == index.Generation() && query.Narrows(*lastQuery_);
    std::optional<std::vector<Position>> rows = RunInstantQuery(index, query, stop, outcome.refined ? &lastRows_ : nullptr);
    if (!rows) {
        // A stopped search leaves the last query and rows as they were, so the next search can
        // still refine them.
        outcome.stopped = true;
        return outcome;
    }
    // The rows are copied to the outcome before they are moved into lastRows_.
    outcome.rows = *rows;
    lastRows_ = std::move(*rows);
    lastQuery_ = std::move(query);
    lastGeneration_ = index.Generation();
    return outcome;
}

void InstantSearch::Forget() {
    // lastGeneration_ is left as it is; without a last query, no search is refined.
    lastQuery_.reset();
    lastRows_.clear();
}

}  // namespace velmora
