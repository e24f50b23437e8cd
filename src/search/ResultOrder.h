#pragma once

// The order of a result window's rows by one column: numbers numerically where the window sorts
// them so, every other column by its shown text in the user's locale, case ignored. Rows that
// compare equal keep their order.

#include "search/ResultTexts.h"

#include <vector>

namespace velmora {

// numeric: the name and duplicates windows, whose Size, Duration and Bit rate columns compare as
// numbers; the tag and property windows compare every column as text.
void SortResultRows(std::vector<Position>& rows, const ResultTexts& texts, ResultColumn column, bool numeric,
                    bool descending);

}  // namespace velmora
