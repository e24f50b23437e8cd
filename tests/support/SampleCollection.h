#pragma once

// A small collection file for window tests: two volumes, folders with files of several formats.
//
//   MUSIC\Rock            (volume, serial 1234)
//     Pop                 folder: a.mp3 (CBR), b.mp3 (VBR), Live (folder: c.ogg)
//     readme.b.mp3        file
//   Tapes                 (volume)
//     Side A              folder: d.wav

#include "core/Collection.h"
#include "support/CollectionBuilder.h"

namespace velmora::test {

inline bool WriteSampleCollection(const QString& path) {
    Collection collection;
    CollectionTree& tree = collection.Tree();
    AppendVolume(tree, "MUSIC\\Rock", {8448, 540, 2, 4, 36526, 1234});
    AppendFolder(tree, 2, "Pop", {5632, 540, 1, 3});
    AppendFile(tree, 3, "a.mp3", {{2816, 180, 4410, 1, 1, 3}, {"Song A", "Night Owls", "Hoot", "1", "1999", ""}});
    AppendFile(tree, 3, "b.mp3", {{2816, -180, 4410, 2, 1, 3}, {"Song B", "NIGHT OWLS", "Hoot", "2", "1999", ""}});
    AppendFolder(tree, 3, "Live", {0, 180, 0, 1});
    AppendFile(tree, 4, "c.ogg", {{0, 180, 2205, 4, 20, 20}, {"Song C", "Other", "", "", "", "x"}});
    AppendFile(tree, 2, "readme.b.mp3", {{2816, 0, 4410, 1, 1, 3}, {}});
    AppendVolume(tree, "Tapes", {100, 60, 1, 1, 36600, 0});
    AppendFolder(tree, 2, "Side A", {100, 60, 0, 1});
    AppendFile(tree, 3, "d.wav", {{100, 60, 2205, 4, 9, 16}, {}});
    return collection.Save(path, false).ok;
}

}  // namespace velmora::test
