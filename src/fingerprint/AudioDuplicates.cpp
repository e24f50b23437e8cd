/*
 * Groups fingerprinted files that sound alike, across every volume store of a collection. The
 * constructor opens each volume's store and numbers each fingerprinted file as a member, keeping
 * half of its exact hash and adding up its piece count. Groups runs a union-find over the members:
 * it first joins equal exact hashes, then runs as many passes over the piece values as the memory
 * bound needs, comparing members that share a piece. Comparisons read fingerprints through a small
 * round-robin cache and remember rejected pairs. Collect turns the final sets into groups ordered
 * by their first file in the tree.
 */
#include "fingerprint/AudioDuplicates.h"

#include "fingerprint/FingerprintSimilarity.h"
#include "fingerprint/FingerprintedFiles.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>
#include <vector>

namespace velmora {
namespace {

// Pieces held per file in one pass, on average: the passes take the pieces by ranges of their
// values, as many passes as keep this bound.
constexpr std::uint64_t kPiecesPerFilePerPass = 3;
// A piece that this many files share says nothing about any two of them (a common pattern).
constexpr std::size_t kMaxFilesPerPiece = 32;
// When the remembered rejections reach this count, all of them are forgotten at once; a forgotten
// pair only costs a second comparison.
constexpr std::size_t kRememberedRejections = 4096;
// Slots in the round-robin fingerprint cache of Items.
constexpr std::size_t kCachedFingerprints = 32;

// A fingerprinted file: its tree position and its entry index in its volume's store. Members are
// numbered volume by volume, which VolumeOf relies on.
struct Member {
    Position file;
    std::uint32_t entry;
};

// Disjoint sets over member numbers. Find halves the path as it climbs, and Unite hangs the larger
// root under the smaller, so each set's root is its smallest member.
class UnionFind {
public:
    explicit UnionFind(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0u); }
    std::uint32_t Find(std::uint32_t x) {
        while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
        return x;
    }
    void Unite(std::uint32_t a, std::uint32_t b) {
        a = Find(a);
        b = Find(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::uint32_t> parent_;
};

// Leaves at level two or deeper; the count only sizes the member vectors up front.
std::size_t FileCount(const CollectionTree& tree) {
    std::size_t files = 0;
    for (Position p = 1; p < tree.Count(); ++p) files += tree.Level(p) >= 2 && !tree.HasChildren(p);
    return files;
}

class AudioGrouping {
public:
    AudioGrouping(const CollectionTree& tree, const QString& collectionFile, double threshold)
        : threshold_(threshold) {
        const std::size_t files = FileCount(tree);
        members_.reserve(files);
        exact_.reserve(files);
        cache_.reserve(kCachedFingerprints);
        for (Position volume = tree.FirstChild(0); volume != kNoPosition; volume = tree.NextSibling(volume)) {
            VolumeStore store = OpenVolumeStore(tree, volume, collectionFile);
            if (!store.reader) continue;
            // firstMember is the number the volume's first member will get; a volume with no
            // fingerprinted file shares it with the next volume.
            Volume& added = volumes_.emplace_back(Volume{std::move(store), {}, std::uint32_t(members_.size())});
            // Store entries that no tree file claims stay kNone and are passed over when the
            // pieces are read.
            added.memberOfEntry.assign(added.store.reader->Count(), kNone);
            ForEachFingerprintedFile(tree, added.store, [&](Position file, std::uint32_t entry, const StoredEntry& stored) {
                added.memberOfEntry[entry] = std::uint32_t(members_.size());
                members_.push_back({file, entry});
                exact_.push_back(stored.exact.low);
                pieces_ += stored.pieceCount;
            });
        }
    }

    DuplicateGroups Groups() {
        if (members_.empty()) return {};
        UnionFind sets(members_.size());
        JoinExactCopies(sets);
        // One pass per kPiecesPerFilePerPass pieces per member, rounded up. Example: 1,000 members
        // holding 9,500 pieces give 3,000 per pass and (9,500 + 2,999) / 3,000 = 4 passes; under
        // 3,000 pieces gives one pass.
        const std::uint64_t perPass = kPiecesPerFilePerPass * members_.size();
        const std::uint64_t passes = std::max<std::uint64_t>(1, (pieces_ + perPass - 1) / perPass);
        for (std::uint64_t pass = 0; pass < passes; ++pass) JoinBySharedPieces(sets, pass, passes);
        return Collect(sets);
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    struct Volume {
        VolumeStore store;
        std::vector<std::uint32_t> memberOfEntry;
        std::uint32_t firstMember;
    };

    // Then lets the hashes go: the pieces need the room.
    void JoinExactCopies(UnionFind& sets) {
        // Sorting member numbers by hash puts equal hashes side by side, so one sweep joins each
        // run of copies.
        std::vector<std::uint32_t> order(members_.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return exact_[a] < exact_[b]; });
        for (std::size_t i = 1; i < order.size(); ++i) {
            if (exact_[order[i]] == exact_[order[i - 1]]) sets.Unite(order[i], order[i - 1]);
        }
        exact_ = std::vector<std::uint64_t>();  // = {} would keep the capacity
    }

    void JoinBySharedPieces(UnionFind& sets, std::uint64_t pass, std::uint64_t passes) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pieces;  // piece, member
        // Room for an even share of the pieces, plus an eighth and 64 more, because the share a
        // pass gets depends on how the values fall.
        pieces.reserve(std::size_t(pieces_ / passes + pieces_ / passes / 8 + 64));
        for (const Volume& volume : volumes_) {
            volume.store.reader->ForEachPieces([&](std::uint32_t entry, std::span<const std::uint32_t> values) {
                const std::uint32_t member = volume.memberOfEntry[entry];
                if (member == kNone) return;
                for (const std::uint32_t piece : values) {
                    // Each pass takes the pieces whose value falls in its own slice of the 32-bit
                    // range: multiplying by passes and keeping the top 32 bits maps 0..2^32-1 onto
                    // 0..passes-1. With 4 passes, piece 0xC0000000 gives 3 and goes to the last
                    // pass.
                    if ((std::uint64_t(piece) * passes) >> 32 == pass) pieces.emplace_back(piece, member);
                }
            });
        }
        // Sorting by piece and then by member lays each piece's members out as one run, in member
        // order.
        std::sort(pieces.begin(), pieces.end());
        for (std::size_t first = 0; first < pieces.size();) {
            std::size_t end = first + 1;
            while (end < pieces.size() && pieces[end].first == pieces[first].first) ++end;
            // Runs longer than kMaxFilesPerPiece are left out. In a shorter run each member is
            // tried against those before it, so a run of n costs at most n(n-1)/2 comparisons.
            if (end - first <= kMaxFilesPerPiece) {
                for (std::size_t i = first + 1; i < end; ++i) JoinToEarlier(sets, pieces[i].second, pieces, first, i);
            }
            first = end;
        }
    }

    // Joins member to the first of the earlier members of the run that sounds the same.
    void JoinToEarlier(UnionFind& sets, std::uint32_t member,
                       const std::vector<std::pair<std::uint32_t, std::uint32_t>>& run, std::size_t first,
                       std::size_t end) {
        // The scan stops at the first earlier member already in member's set, since a join there
        // would change nothing. It also stops at the first that sounds the same, because that
        // union brings in that member's whole set.
        for (std::size_t j = first; j < end; ++j) {
            const std::uint32_t other = run[j].second;
            if (sets.Find(member) == sets.Find(other)) return;
            if (SoundSame(member, other)) {
                sets.Unite(member, other);
                return;
            }
        }
    }

    bool SoundSame(std::uint32_t a, std::uint32_t b) {
        // The smaller number goes in the high half, so (a, b) and (b, a) share one key.
        const std::uint64_t pair = std::uint64_t(std::min(a, b)) << 32 | std::max(a, b);
        if (rejected_.count(pair) != 0) return false;
        if (const std::vector<std::uint32_t>* items = Items(a)) {
            const std::vector<std::uint32_t> first = *items;  // reading b's may take its place
            const std::vector<std::uint32_t>* second = Items(b);
            // A pair counts as the same only when both fingerprints are readable and their
            // similarity reaches threshold_; an unreadable pair is rejected like a dissimilar one.
            if (second && FingerprintSimilarity(first, *second) >= threshold_) return true;
        }
        if (rejected_.size() >= kRememberedRejections) rejected_.clear();
        rejected_.insert(pair);
        return false;
    }

    // The member's fingerprint items from its store, through a small cache; null when unreadable.
    const std::vector<std::uint32_t>* Items(std::uint32_t member) {
        // A hit returns the cached items, or null when the earlier read failed.
        for (Cached& cached : cache_) {
            if (cached.member == member) return cached.valid ? &cached.items : nullptr;
        }
        // While the cache fills, nextSlot_ equals the index just appended; once
        // kCachedFingerprints slots exist, it overwrites the oldest in turn. The constructor's
        // reserve keeps the appends from moving slots.
        if (cache_.size() < kCachedFingerprints) cache_.emplace_back();
        Cached& slot = cache_[nextSlot_];
        nextSlot_ = (nextSlot_ + 1) % kCachedFingerprints;
        const FingerprintStoreReader& reader = *VolumeOf(member).store.reader;
        StoredEntry entry;
        slot.member = member;
        // A failed read is cached as invalid, so an unreadable member is not read again while its
        // slot lasts.
        slot.valid = reader.ReadEntry(members_[member].entry, entry) && reader.ReadItems(entry, slot.items);
        return slot.valid ? &slot.items : nullptr;
    }

    const Volume& VolumeOf(std::uint32_t member) const {
        // Volumes are in increasing firstMember; the owner is the last volume whose firstMember is
        // at most member. Example: with firstMember 0, 5, 5, 9, member 5 belongs to the third, as
        // the second holds no members.
        const auto after = std::upper_bound(volumes_.begin(), volumes_.end(), member,
                                            [](std::uint32_t m, const Volume& volume) { return m < volume.firstMember; });
        return *(after - 1);
    }

    DuplicateGroups Collect(UnionFind& sets) const {
        std::vector<std::pair<std::uint32_t, Position>> joined;  // set, file
        std::vector<std::uint32_t> sizes(members_.size(), 0);
        // Set sizes are counted at each root, so singletons can be dropped.
        for (std::uint32_t m = 0; m < members_.size(); ++m) ++sizes[sets.Find(m)];
        for (std::uint32_t m = 0; m < members_.size(); ++m) {
            if (sizes[sets.Find(m)] >= 2) joined.emplace_back(sets.Find(m), members_[m].file);
        }
        // Each set is known by its first file in the tree: groups in tree order.
        std::vector<Position> firstFile(members_.size(), kNoPosition);
        for (const auto& [set, file] : joined) {
            // Each set is ranked by the smallest file position among its members.
            if (firstFile[set] == kNoPosition || file < firstFile[set]) firstFile[set] = file;
        }
        // Sorting by (first file of the set, file) keeps each set contiguous and puts both groups
        // and members in tree order.
        std::sort(joined.begin(), joined.end(), [&](const auto& a, const auto& b) {
            return std::pair(firstFile[a.first], a.second) < std::pair(firstFile[b.first], b.second);
        });
        DuplicateGroups groups;
        for (std::size_t i = 0; i < joined.size(); ++i) {
            // groupStarts holds the index into members where each group begins.
            if (i == 0 || joined[i].first != joined[i - 1].first) groups.groupStarts.push_back(groups.members.size());
            groups.members.push_back(joined[i].second);
        }
        return groups;
    }

    struct Cached {
        std::uint32_t member = kNone;
        bool valid = false;
        std::vector<std::uint32_t> items;
    };

    const double threshold_;
    std::vector<Volume> volumes_;
    std::vector<Member> members_;
    std::vector<std::uint64_t> exact_;  // each member's, half of the hash: enough to tell files apart
    std::uint64_t pieces_ = 0;
    std::unordered_set<std::uint64_t> rejected_;
    std::vector<Cached> cache_;
    std::size_t nextSlot_ = 0;
};

}  // namespace

DuplicateGroups FindAudioDuplicates(const CollectionTree& tree, const QString& collectionFile, double threshold) {
    // The grouping and its stores, cache and rejections live only for this call.
    return AudioGrouping(tree, collectionFile, threshold).Groups();
}

DuplicateGroups FindCollectionDuplicates(const CollectionTree& tree, const DuplicateQuery& query,
                                         const QString& collectionFile, double threshold, JobProgress* progress) {
    if (!query.compareAudio) return FindDuplicates(tree, 1, query, progress);
    return SplitDuplicateGroups(tree, FindAudioDuplicates(tree, collectionFile, threshold), query);
}

}  // namespace velmora
