#pragma once

// Text helpers for UTF-8 byte strings (node texts, file contents) and the 8-bit encodings that
// older files and ID3v1 tags use. Counts and cuts work on characters, never split one, and
// nothing here allocates per character.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

bool IsValidUtf8(std::string_view bytes);

inline constexpr char32_t kInvalidUtf8 = 0xFFFFFFFF;
// Decodes the character at pos and advances pos past it; an invalid sequence (overlong,
// surrogate, beyond U+10FFFF, truncated) yields kInvalidUtf8 and advances by one byte.
char32_t NextUtf8Character(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t c);

std::string Windows1252ToUtf8(std::string_view bytes);
// Text of a file written by this program or by an older 8-bit one: UTF-8 when the bytes are
// valid UTF-8, else Windows-1252. A valid buffer is taken over as it is: move it in.
std::string Decode8BitText(std::string bytes);

// Number of characters (bytes that do not continue a multi-byte character).
std::size_t Utf8Length(std::string_view text);
// The first maxCharacters characters of text (all of it when shorter).
std::string_view Utf8Left(std::string_view text, std::size_t maxCharacters);

// Without leading and trailing blanks (character 32).
std::string_view TrimBlanks(std::string_view text);
// Without leading and trailing blanks and control characters (1 to 32, and 0).
std::string_view TrimBlanksAndControls(std::string_view text);

// Lower case by the Unicode rules Qt applies for the user's locale.
std::string LocaleLower(std::string_view text);
// Equal but for case (Unicode case folding).
bool LocaleSameText(std::string_view a, std::string_view b);
// Order of the user's locale, case ignored: below, at or above 0 like strcmp.
int LocaleCompareText(std::string_view a, std::string_view b);

// "Letters A to Z only": folds ASCII letters, leaves every other byte as it is.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
std::string AsciiLowerCopy(std::string_view text);
bool AsciiSameText(std::string_view a, std::string_view b);
bool AsciiStartsWithText(std::string_view text, std::string_view prefix);

}  // namespace velmora
