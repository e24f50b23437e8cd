/*
 * Finds file nodes whose tag fields contain every term in use, comparing lowered bytes.
 */
#include "search/TagSearch.h"

#include "core/RecordCodec.h"
#include "platform/Text.h"
#include "search/CaseFolding.h"
#include "search/SearchScope.h"

namespace velmora {

bool TagTermInUse(const std::string& term) { return !TrimBlanks(term).empty(); }

bool AnyTagTermInUse(const TagTerms& terms) {
    for (const std::string& term : terms) {
        if (TagTermInUse(term)) return true;
    }
    return false;
}

std::vector<Position> FindByTag(const CollectionTree& tree, Position start, const TagTerms& terms) {
    struct Term {
        int field;
        std::string lowered;
    };
    std::vector<Term> inUse;
    for (int field = 0; field < 6; ++field) {
        // The field number is the term's index in the array. Terms are lowered once here and kept
        // untrimmed; trimming only decides whether a term is in use.
        if (TagTermInUse(terms[field])) inUse.push_back({field, LocaleLower(terms[field])});
    }
    std::vector<Position> found;
    if (inUse.empty()) return found;
    LowerCaseBuffer lower;
    RecordTextViews texts;
    for (Position p = start; p < tree.Count(); ++p) {
        // Headers, volumes and folders have no tags to match.
        if (!IsFileNode(tree, p)) continue;
        RecordTexts(tree.Text(p), texts);
        bool all = true;
        for (const Term& term : inUse) {
            // Stops at the first term its field lacks, so later fields are not lowered for that
            // file.
            if (!ContainsBytes(lower.Lower(texts[term.field]), term.lowered)) {
                all = false;
                break;
            }
        }
        if (all) found.push_back(p);
    }
    return found;
}

}  // namespace velmora
