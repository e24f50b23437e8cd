#pragma once

// Texts as the instant search compares them when case does not count: Unicode case folding,
// accents and other combining marks dropped ("Björk" gives "bjork", "Straße" gives "strasse").

#include <string>
#include <string_view>

namespace velmora {

// True when every byte is ASCII: folding such a text only lowers its letters A to Z.
bool IsAsciiText(std::string_view text);

// The folded form of UTF-8 text; invalid bytes become the replacement character.
std::string FoldedText(std::string_view text);

// True when `part`, folded, occurs in ASCII `text` once its letters are lowered: a search in
// place, without folding a copy. With an end byte, only the text before its first end byte
// counts. An empty part always occurs.
bool ContainsLowered(std::string_view text, std::string_view part, char end = '\0');
// True when ASCII `text` with its letters lowered equals `part`.
bool EqualsLowered(std::string_view text, std::string_view part);

}  // namespace velmora
