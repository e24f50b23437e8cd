/*
 * Checks which popup menu items PopupMenuFor gives for the current node and the number of selected
 * items. Without a current node nothing is shown. Information appears for one selected item, and
 * playlist items appear for a folder, a volume or several selected files. Volume commands appear
 * only on a volume.
 */
#include "browser/PopupMenuRules.h"
#include "support/CollectionBuilder.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(PopupMenuRulesTest, ItemsFollowTheCurrentNodeAndTheSelectionSize) {
    CollectionTree tree = test::HeaderOnlyTree();
    const Position volume = test::AppendVolume(tree, "CD");
    const Position folder = test::AppendFolder(tree, 2, "F");
    const Position file = test::AppendFile(tree, 3, "a.mp3");
    struct Case {
        Position current;
        int selected;
        bool shown, information, playlist, volumeCommands;
    };
    const Case cases[] = {
        {kNoPosition, 0, false, false, false, false}, {file, 1, true, true, false, false},
        {file, 2, true, false, true, false},          {folder, 1, true, true, true, false},
        {volume, 1, true, true, true, true},
    };
    for (const Case& c : cases) {
        const PopupMenuItems items = PopupMenuFor(tree, c.current, c.selected);
        EXPECT_EQ(items.shown, c.shown) << c.current << " " << c.selected;
        EXPECT_EQ(items.information, c.information) << c.current << " " << c.selected;
        EXPECT_EQ(items.playlist, c.playlist) << c.current << " " << c.selected;
        EXPECT_EQ(items.volumeCommands, c.volumeCommands) << c.current << " " << c.selected;
    }
}

}  // namespace
}  // namespace velmora
