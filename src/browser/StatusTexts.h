#pragma once

// The six status bar panels for the browser's current selection.

#include "core/CollectionTree.h"

#include <QString>

#include <array>
#include <vector>

namespace velmora {

using StatusTexts = std::array<QString, 6>;

// One item: size, duration, bit rate; then for a volume or folder its folder and file counts
// and its volume's date, for a file its sample rate, channel mode and format.
StatusTexts ItemStatusTexts(const CollectionTree& tree, Position item);
// Several items: summed size, duration and average bit rate, the numbers of folders and files
// and of all items.
StatusTexts SelectionStatusTexts(const CollectionTree& tree, const std::vector<Position>& items);

}  // namespace velmora
