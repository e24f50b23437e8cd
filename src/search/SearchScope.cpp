/*
 * Sorts nodes into files and directories and checks them against the scope that a setting selects.
 */
#include "search/SearchScope.h"

namespace velmora {

SearchScope ScopeFromSetting(int value) {
    // The enumerators are coded 1..3, so a valid setting converts directly; 0 or 4 gives
    // directories and files.
    return value >= 1 && value <= 3 ? SearchScope(value) : SearchScope::DirectoriesAndFiles;
}

bool IsFileNode(const CollectionTree& tree, Position position) {
    return tree.Level(position) >= 2 && !tree.HasChildren(position);
}

bool InScope(const CollectionTree& tree, Position position, SearchScope scope) {
    switch (scope) {
        // The header at level 0 is never a file, so the Directories scope includes it.
        case SearchScope::Directories: return !IsFileNode(tree, position);
        case SearchScope::Files: return IsFileNode(tree, position);
        case SearchScope::DirectoriesAndFiles: break;
    }
    return true;
}

}  // namespace velmora
