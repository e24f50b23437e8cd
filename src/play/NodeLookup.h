#pragma once

#include "core/CollectionTree.h"

#include <string_view>

namespace velmora {

// The node a catalogue path names as the browser shows it with full paths on: the volume's whole
// name (which may itself hold "\"), then the names below it, joined by "\" ("Disc\Pop\a.mp3").
// Names are compared exactly; the first volume in collection order that leads to a node wins.
// kNoPosition when none does.
Position NodeAtCataloguePath(const CollectionTree& tree, std::string_view path);

}  // namespace velmora
