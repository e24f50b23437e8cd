#include "browser/MenuMnemonics.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct MnemonicCase {
    QStringList captions;
    QStringList expected;
};

class MenuMnemonicsTest : public ::testing::TestWithParam<MnemonicCase> {};

TEST_P(MenuMnemonicsTest, GivesEachCaptionAKeyOfItsOwn) {
    EXPECT_EQ(WithMnemonics(GetParam().captions), GetParam().expected);
    for (qsizetype i = 0; i < GetParam().captions.size(); ++i) {
        EXPECT_EQ(WithoutMnemonic(GetParam().expected[i]), GetParam().captions[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuMnemonicsTest,
    ::testing::Values(
        // first letters where free, separators untouched
        MnemonicCase{{"Add volume", "Volume list", "Import", "", "Update volume", "Rename label", "", "Sort all"},
                     {"&Add volume", "&Volume list", "&Import", "", "&Update volume", "&Rename label", "",
                      "&Sort all"}},
        // then the start of a later word, then any letter; letters compared without case
        MnemonicCase{{"Save", "Save as", "Statistics", "sort"}, {"&Save", "Save &as", "S&tatistics", "s&ort"}},
        // a caption without a letter, a caption's own "&", a caption with nothing left
        MnemonicCase{{"?", "Rock & Roll", "R", "r"}, {"&?", "&Rock && Roll", "R", "r"}},
        // any alphabet
        MnemonicCase{{"Коллекция", "Копировать", "Ändern"}, {"&Коллекция", "К&опировать", "&Ändern"}}));

}  // namespace
