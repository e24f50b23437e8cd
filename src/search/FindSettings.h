#pragma once

// The settings of the Find dialog that need more than a plain value: the page to open and the
// history of name searches.

#include <QString>

#include <array>

namespace velmora {

// FindArea as a page index 0..3; any other stored value opens the Name page (0).
int FindAreaFromSetting(int value);

// The name history after a search for `text`: the text trimmed first, then the old entries that
// are not empty and differ from it but for the case of A to Z; at most six.
std::array<QString, 6> UpdatedNameHistory(const std::array<QString, 6>& history, const QString& text);

}  // namespace velmora
