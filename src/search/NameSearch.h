#pragma once

// The name search: nodes whose name holds every word of the search text, in any order.

#include "core/CollectionTree.h"
#include "search/SearchScope.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct NameQuery {
    std::string text;  // the search text, words separated by blanks
    SearchScope scope = SearchScope::DirectoriesAndFiles;
    bool matchCase = false;
};

// The words of a search text: pieces between blanks, runs of blanks giving no empty word. At
// most 99: beyond that, the last piece of the text takes the 99th place.
std::vector<std::string> SplitSearchWords(std::string_view text);

// The positions from `start` on, in tree order, of the nodes in scope whose name as the browser
// shows it (ShownName of RecordName: "50%20off.mp3", not its stored "50%2520off.mp3") holds
// every word; case is ignored by the user's locale unless matchCase. A text without words finds
// nothing. Asterisks and question marks are ordinary characters.
std::vector<Position> FindByName(const CollectionTree& tree, Position start, const NameQuery& query);

}  // namespace velmora
