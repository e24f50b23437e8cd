#pragma once

// The instant search: a query run over a search index, split across the cores, stoppable at any
// time; and the search as the box uses it keystroke after keystroke, filtering the previous
// results when the new query narrows the previous one.

#include "search/InstantQuery.h"
#include "search/SearchIndex.h"

#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

namespace velmora {

// The positions below the header of the nodes that the query finds, in tree order; with
// `within`, only those of these positions (in tree order). Nothing when stopped first.
std::optional<std::vector<Position>> RunInstantQuery(const SearchIndex& index, const InstantQuery& query,
                                                     std::stop_token stop = {},
                                                     const std::vector<Position>* within = nullptr);

class InstantSearch {
public:
    struct Outcome {
        std::vector<Position> rows;  // tree order
        std::optional<QueryError> error;
        bool refined = false;  // found among the previous results
        bool stopped = false;
    };

    // Parses text and runs it. When the query narrows the previous one over the same index, only
    // the previous results are examined.
    Outcome Search(const SearchIndex& index, std::string_view text, bool matchCase, std::stop_token stop = {});
    // The next search examines everything.
    void Forget();

private:
    std::optional<InstantQuery> lastQuery_;
    std::vector<Position> lastRows_;
    std::uint64_t lastGeneration_ = 0;
};

}  // namespace velmora
