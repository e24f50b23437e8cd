#pragma once

// The duplicate finder: groups of nodes that agree in name, in artist and title, or in size and
// duration (the respects compared), letters A to Z compared without case.

#include "core/CollectionTree.h"
#include "platform/BackgroundJob.h"
#include "search/SearchScope.h"

#include <vector>

namespace velmora {

struct DuplicateQuery {
    bool compareName = true;
    bool compareTag = false;       // artist and title; nodes with either empty take no part
    bool compareProperty = false;  // size and duration with its sign
    SearchScope scope = SearchScope::DirectoriesAndFiles;
    // What the files sound like, from their fingerprints (files only; FindAudioDuplicates finds
    // these groups, SplitDuplicateGroups applies the other respects to them).
    bool compareAudio = false;
};

struct DuplicateGroups {
    // The members of every group of two or more, groups ordered by their key, each group's
    // members in tree order.
    std::vector<Position> members;
    // Index in `members` of each group's first member.
    std::vector<std::size_t> groupStarts;

    std::size_t GroupCount() const { return groupStarts.size(); }
    std::size_t GroupSize(std::size_t group) const;
};

// With compareTag or compareAudio the scope is files only, whatever the query says.
SearchScope EffectiveScope(const DuplicateQuery& query);

// The groups among the nodes from `start` on; none when no respect but the audio is compared. As
// a background job's work, it reports the step "Sorting..." once the candidates are gathered.
DuplicateGroups FindDuplicates(const CollectionTree& tree, Position start, const DuplicateQuery& query,
                               JobProgress* progress = nullptr);

// Each group split into the groups of its members that agree in the name, tag and property
// respects the query compares; parts of one member are dropped. Unchanged when it compares none.
DuplicateGroups SplitDuplicateGroups(const CollectionTree& tree, const DuplicateGroups& groups,
                                     const DuplicateQuery& query);

}  // namespace velmora
