#pragma once

// The collection file (.col): one line per node of the collection tree in pre-order, each line
// one tab per level, the node text, CR LF. The reader also takes what older or other writers
// produced: lines ending in CR, LF or CR LF, blanks as well as tabs for levels, a NUL ending
// the text, and 8-bit (Windows-1252) bytes.

#include "core/CollectionTree.h"
#include "core/TextFile.h"

#include <functional>
#include <string_view>

namespace velmora {

// The first line of a collection file begins with character 1 (the header record).
bool LooksLikeCollection(const FileBytes& bytes);

struct CollectionReading {
    CollectionTree tree;
    // False when a line more than one level deeper than the line before it stopped the
    // reading; the tree holds the nodes read until then.
    bool complete = true;
};

// Builds the tree from collection text, taking the bytes over. The first line is the root
// whatever its indentation. Only the first top-level node and its subtree are kept: further
// top-level lines and their subtrees are dropped, but still checked for the level error.
CollectionReading ParseCollection(FileBytes bytes);

// Writes the tree in the file format, in pieces handed to `sink`; stops and returns false as
// soon as the sink does.
bool WriteCollection(const CollectionTree& tree, const std::function<bool(std::string_view)>& sink);

}  // namespace velmora
