#pragma once

// The texts of ID3v2 frames: the four text encodings (0 ISO-8859-1, 1 UTF-16 with byte-order
// mark, 2 UTF-16 big-endian, 3 UTF-8), all read into UTF-8, and the unsynchronisation scheme.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// Results of reading a text frame (the codes of Tid3v2tag::GetTextFrame).
namespace id3v2 {
enum class TextResult : int {
    Ok = 0,
    NoFrame = 1,
    TooShort = 2,
    NotTextFrame = 3,
    UnsupportedEncoding = 5,
    Invalid = 8,
    Encrypted = 9,
};
}  // namespace id3v2

// The first text of a text frame's data (encoding byte first) as UTF-8. A single-byte or UTF-8
// text runs up to and including its first byte below 32; a terminating zero byte stays part of
// it. A UTF-16 text ends at a zero unit. A control character, a bad byte-order mark, a broken
// surrogate pair or invalid UTF-8 gives TextResult::Invalid; the text is empty unless TextResult::Ok.
id3v2::TextResult DecodeId3v2Text(std::span<const std::uint8_t> data, std::string& text);

// The text of a comment frame's data (encoding, language, description, text) as UTF-8, at most
// maxCharacters characters. Control characters stay; malformed sequences become U+FFFD.
std::string DecodeId3v2Comment(std::span<const std::uint8_t> data, std::size_t maxCharacters);

// Undoes unsynchronisation: a zero byte behind 0xFF is dropped when the byte after it is 0x00 or
// at least 0xE0.
std::vector<std::uint8_t> RemoveUnsynchronisation(std::span<const std::uint8_t> bytes);

}  // namespace velmora
