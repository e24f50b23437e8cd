#pragma once

// The tag search: files whose tag texts hold every term in use, case ignored.

#include "core/CollectionTree.h"

#include <array>
#include <string>
#include <vector>

namespace velmora {

// Terms for Title, Artist, Album, Track, Year and Comment (T1..T6), as entered.
using TagTerms = std::array<std::string, 6>;

// A term is in use when it is not empty after trimming blanks; it is matched as entered.
bool TagTermInUse(const std::string& term);
bool AnyTagTermInUse(const TagTerms& terms);

// The file nodes from `start` on, in tree order, where every term in use occurs in its field,
// both lowered by the user's locale. No term in use finds nothing.
std::vector<Position> FindByTag(const CollectionTree& tree, Position start, const TagTerms& terms);

}  // namespace velmora
