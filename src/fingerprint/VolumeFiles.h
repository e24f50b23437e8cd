#pragma once

// The audio files of a catalogued volume with their paths below the volume's source folder, as
// the file system spells them ("Rock/Caf\xE9.mp3"): the key a fingerprint store knows them by.

#include "core/CollectionTree.h"

#include <functional>
#include <string_view>

namespace velmora {

// Each file node of the volume, in tree order, with its path.
void ForEachVolumeFile(const CollectionTree& tree, Position volume,
                       const std::function<void(Position file, std::string_view path)>& take);

}  // namespace velmora
