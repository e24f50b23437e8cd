/*
 * Checks the ID3v1 genre table: its 148 names, the exact stored text at codes spread from first to
 * last, and an empty name for codes outside 0 to 147.
 */
#include "audio/Genres.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(Id3v1GenresTest, NamesSitAtTheirCodesAsStored) {
    EXPECT_EQ(GenreNames().size(), 148u);
    const std::pair<int, std::string_view> samples[] = {
        {0, "Blues"},           {12, "Other"},         {17, "Rock"},           {79, "Hard Rock"},
        {80, "Folk"},           {131, "Indie"},        {136, "Christian Gangs"}, {140, "Contemporary Ch?"},
        {141, "Cristian Rock"}, {146, "JPop"},         {147, "Synthpop"},
    };
    for (const auto& [code, name] : samples) EXPECT_EQ(GenreName(code), name) << code;
}

// Both ends are covered: one past the last entry, a larger byte value and a negative code.
TEST(Id3v1GenresTest, CodesOutsideTheTableHaveNoName) {
    EXPECT_EQ(GenreName(148), "");
    EXPECT_EQ(GenreName(255), "");
    EXPECT_EQ(GenreName(-1), "");
}

}  // namespace
}  // namespace velmora
