#pragma once

// Which nodes a search examines. A file is a node at level 2 or deeper without children; every
// other node below the header (a volume, even one left empty, or a folder) is a directory.

#include "core/CollectionTree.h"

namespace velmora {

// The coding of the settings NameArea and DuplicateArea.
enum class SearchScope { DirectoriesAndFiles = 1, Directories = 2, Files = 3 };

// The scope a stored setting names; a value outside 1..3 gives the default, directories and files.
SearchScope ScopeFromSetting(int value);

bool IsFileNode(const CollectionTree& tree, Position position);
bool InScope(const CollectionTree& tree, Position position, SearchScope scope);

}  // namespace velmora
