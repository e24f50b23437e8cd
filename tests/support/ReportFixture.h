#pragma once

// A small collection for the report tests:
//
//   CD1\Music                 volume, 1 January 2000
//     Rock                    folder holding a folder and a file: never consolidated
//       Mixed & Co            one VBR and two CBR rates: stays ABR; artist, album, year shared
//         01 Ünïcode.mp3      CBR 128, marked
//         02 b.mp3            VBR, marked
//         03 c.mp3            CBR 192
//       Calm                  two CBR 128 files: CBR; artists differ, one year missing
//         z.mp3, a.b.mp3
//       zeta.mp3              file beside the folders, marked (its folder is not)
//     Ελληνικά                all VBR: VBR; a title with <b>, a Cyrillic artist
//       x.ogg, y.ogg
//   Tapes                     volume, 10 March 2000, marked
//     Side A                  folder: d.wav, marked

#include "core/CollectionTree.h"
#include "support/CollectionBuilder.h"

namespace velmora::test {

inline CollectionTree ReportFixtureTree() {
    CollectionTree tree;
    tree.Append(0, BuildHeaderRecord({26000, 1580, 2, 9, 36530, 0}));
    AppendVolume(tree, "CD1\\Music", {25900, 1520, 5, 8, 36526, 1234});
    AppendFolder(tree, 2, "Rock", {17000, 1100, 2, 6});
    AppendFolder(tree, 3, "Mixed & Co", {9000, 600, 0, 3});
    const RecordTextFields mixedTags{"Song \"One\"", "Tom & Jerry", "<Best> Hits", "1", "1999", "ok"};
    AppendFile(tree, 4, "01 Ünïcode.mp3", {{3200, 200, 4410, 2, 1, 3}, mixedTags});
    AppendFile(tree, 4, "02 b.mp3", {{2600, -200, 4410, 2, 1, 3}, {"Two", "Tom & Jerry", "<Best> Hits", "2", "1999", "ok"}});
    AppendFile(tree, 4, "03 c.mp3", {{4700, 200, 4410, 2, 1, 3}, {"Three", "Tom & Jerry", "<Best> Hits", "3", "1999", "ok"}});
    AppendFolder(tree, 3, "Calm", {6500, 400, 0, 2});
    AppendFile(tree, 4, "z.mp3", {{3250, 200, 4410, 1, 1, 3}, {"Zed", "Anna", "Quiet", "1", "2001", ""}});
    AppendFile(tree, 4, "a.b.mp3", {{3250, 200, 4410, 1, 1, 3}, {"Bee", "Bert", "Quiet", "2", "", ""}});
    AppendFile(tree, 3, "zeta.mp3", {{1500, 100, 2205, 4, 2, 3}, {}});
    AppendFolder(tree, 2, "Ελληνικά", {8900, 420, 0, 2});
    AppendFile(tree, 3, "x.ogg", {{4400, -210, 4410, 1, 20, 20}, {"<b>bold</b>", "Кино", "", "", "", ""}});
    AppendFile(tree, 3, "y.ogg", {{4500, -210, 4410, 1, 20, 20}, {"Plain", "Кино", "", "", "", ""}});
    AppendVolume(tree, "Tapes", {100, 60, 1, 1, 36595, 0});
    AppendFolder(tree, 2, "Side A", {100, 60, 0, 1});
    AppendFile(tree, 3, "d.wav", {{100, 60, 2205, 4, 9, 16}, {}});
    for (const Position marked : {4, 5, 10, 14, 15, 16}) tree.SetMarked(marked, true);
    return tree;
}

}  // namespace velmora::test
