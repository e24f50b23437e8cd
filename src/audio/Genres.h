#pragma once

// The ID3v1 genre table: 148 names indexed by genre code 0..147, spelled exactly as stored in tags
// written by other programs over the years (including their misspellings).

#include <span>
#include <string_view>

namespace velmora {

inline constexpr int kGenreCount = 148;

// Every genre name in code order.
std::span<const std::string_view> GenreNames();
// The name of a genre code; empty for codes outside 0..147.
std::string_view GenreName(int code);

}  // namespace velmora
