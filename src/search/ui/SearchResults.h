#pragma once

// The entry points of the result windows: each shows the found nodes modally and tells which node
// the user chose and whether another search was asked for.

#include "search/Duplicates.h"
#include "search/NameSearch.h"
#include "search/PropertySearch.h"
#include "search/ResultTexts.h"
#include "search/TagSearch.h"
#include "search/ui/ResultWindow.h"

#include <memory>
#include <vector>

namespace velmora {

struct ResultChoice {
    Position node = kNoPosition;
    bool searchAgain = false;
};

// What every result window needs besides its results.
struct ResultView {
    PathRule rule;
    bool showExtensions = false;
    ResultWindowSettings window;
    QWidget* parent = nullptr;
    std::shared_ptr<const VolumeMounts> volumeMounts;  // for the Volume column of audio duplicates
};

ResultChoice ShowNameResults(const CollectionTree& tree, std::vector<Position> found, const NameQuery& query,
                             const ResultView& view);
ResultChoice ShowTagResults(const CollectionTree& tree, std::vector<Position> found, const TagTerms& terms,
                            const ResultView& view);
ResultChoice ShowPropertyResults(const CollectionTree& tree, std::vector<Position> found,
                                 const PropertyTerms& terms, const ResultView& view);
ResultChoice ShowDuplicateResults(const CollectionTree& tree, DuplicateGroups groups, const DuplicateQuery& query,
                                  const ResultView& view);

}  // namespace velmora
