/*
 * Turns ID3v2 text and comment frame data into UTF-8. The first data byte selects the encoding.
 * Latin-1 goes through the tag code page, UTF-8 is checked for validity, and UTF-16 goes through
 * Utf16Reader, which tracks position and byte order and joins surrogate pairs. DecodeId3v2Text
 * rejects control characters and broken pairs. DecodeId3v2Comment skips the language and
 * description, and replaces broken pairs instead of failing. RemoveUnsynchronisation undoes zero
 * stuffing over a whole buffer for the loader.
 */
#include "audio/Id3v2Text.h"

#include "audio/TagCodePage.h"
#include "platform/Text.h"

#include <string_view>

namespace velmora {

namespace {

enum Encoding : std::uint8_t { kLatin1 = 0, kUtf16WithBom = 1, kUtf16BigEndian = 2, kUtf8 = 3 };

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;
// Lies above every code point, so it can never be confused with a decoded character.
constexpr char32_t kBrokenSurrogate = 0xFFFFFFFF;

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// One UTF-16 string read from bytes[position..]: up to a zero unit (consumed) or to the last
// whole unit.
class Utf16Reader {
public:
    Utf16Reader(std::span<const std::uint8_t> bytes, std::size_t position, bool bigEndian)
        : bytes_(bytes), position_(position), bigEndian_(bigEndian) {}

    // Reads a byte-order mark when one stands at the position; false when there is none.
    bool ReadByteOrderMark() {
        // Needs two bytes; e.g. at position 9 of a 10-byte span there is only one.
        if (position_ + 1 >= bytes_.size()) return false;
        const std::uint8_t first = bytes_[position_], second = bytes_[position_ + 1];
        // FF FE selects little-endian, FE FF big-endian.
        if (first == 0xFF && second == 0xFE) bigEndian_ = false;
        else if (first == 0xFE && second == 0xFF) bigEndian_ = true;
        else return false;
        position_ += 2;
        return true;
    }

    // The next character; 0 at the end of the string; kBrokenSurrogate for half a pair.
    char32_t Next() {
        const char32_t unit = NextUnit();
        if (unit < 0xD800 || unit > 0xDFFF) return unit;
        // A low surrogate first, or a high one with no unit after it, is broken.
        if (unit >= 0xDC00 || !HasUnit()) return kBrokenSurrogate;
        const char32_t low = Unit(position_);
        // An invalid second unit is not consumed.
        if (low < 0xDC00 || low > 0xDFFF) return kBrokenSurrogate;
        position_ += 2;
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }

    std::size_t Position() const { return position_; }
    bool BigEndian() const { return bigEndian_; }

private:
    bool HasUnit() const { return position_ + 1 < bytes_.size(); }
    char32_t Unit(std::size_t at) const {
        return bigEndian_ ? char32_t(bytes_[at] << 8 | bytes_[at + 1]) : char32_t(bytes_[at + 1] << 8 | bytes_[at]);
    }
    char32_t NextUnit() {
        // A lone trailing byte is ignored and reads as 0, the same as a terminator.
        if (!HasUnit()) return 0;
        const char32_t unit = Unit(position_);
        position_ += 2;
        return unit;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
    bool bigEndian_;
};

id3v2::TextResult DecodeSingleByteText(std::span<const std::uint8_t> data, bool utf8, std::string& text) {
    if (data.size() < 2) return id3v2::TextResult::TooShort;
    // Scanning starts after the encoding byte and stops at the first byte below 32.
    std::size_t end = 1;
    while (end < data.size() && data[end] >= 32) ++end;
    if (end < data.size()) {
        // Any control byte other than zero, such as a tab or newline, makes the whole text
        // invalid.
        if (data[end] != 0) return id3v2::TextResult::Invalid;
        ++end;  // the terminating zero stays part of the text
    }
    // Bytes after the first zero are ignored.
    const std::string_view bytes = AsText(data.subspan(1, end - 1));
    if (!utf8) {
        text = TagCodePage()->ToUtf8(bytes);
    } else if (IsValidUtf8(bytes)) {
        text.assign(bytes);
    } else {
        return id3v2::TextResult::Invalid;
    }
    return id3v2::TextResult::Ok;
}

id3v2::TextResult DecodeUtf16Text(std::span<const std::uint8_t> data, bool withByteOrderMark, std::string& text) {
    // The minimum is the encoding byte plus one unit, plus two more bytes when a byte-order mark
    // is required: 5 or 3.
    if (data.size() < (withByteOrderMark ? 5u : 3u)) return id3v2::TextResult::TooShort;
    // Starts big-endian; with a mark, the mark sets the order.
    Utf16Reader reader(data, 1, true);
    if (withByteOrderMark && !reader.ReadByteOrderMark()) return id3v2::TextResult::Invalid;
    std::string decoded;
    for (char32_t c = reader.Next(); c != 0; c = reader.Next()) {
        // One control character or broken pair rejects the whole text, and text stays as the
        // caller cleared it.
        if (c < 32 || c == kBrokenSurrogate) return id3v2::TextResult::Invalid;
        // Marks are dropped only while nothing has been appended yet.
        if (c == kByteOrderMark && decoded.empty()) continue;  // a mark where none belongs
        AppendUtf8(decoded, c);
    }
    text = std::move(decoded);
    return id3v2::TextResult::Ok;
}

// Skips one string of the comment frame's encoding; the position behind its terminator.
std::size_t SkipString(std::span<const std::uint8_t> data, std::size_t position, std::uint8_t encoding) {
    if (encoding == kLatin1 || encoding == kUtf8) {
        while (position < data.size() && data[position] != 0) ++position;
        // One past the end even with no terminator, so the result can exceed data.size(); the
        // caller checks it.
        return position + 1;
    }
    Utf16Reader reader(data, position, true);
    // A missing mark is tolerated here, unlike in DecodeUtf16Text.
    if (encoding == kUtf16WithBom) reader.ReadByteOrderMark();
    while (reader.Next() != 0) {
    }
    return reader.Position();
}

}  // namespace

id3v2::TextResult DecodeId3v2Text(std::span<const std::uint8_t> data, std::string& text) {
    text.clear();
    if (data.empty()) return id3v2::TextResult::TooShort;
    switch (data[0]) {
    case kLatin1: return DecodeSingleByteText(data, false, text);
    case kUtf8: return DecodeSingleByteText(data, true, text);
    case kUtf16WithBom: return DecodeUtf16Text(data, true, text);
    case kUtf16BigEndian: return DecodeUtf16Text(data, false, text);
    default: return id3v2::TextResult::UnsupportedEncoding;
    }
}

std::string DecodeId3v2Comment(std::span<const std::uint8_t> data, std::size_t maxCharacters) {
    constexpr std::size_t kLanguageEnd = 4;  // encoding byte and three letters of language
    // Needs at least one byte past the encoding and language; an encoding above 3 gives an empty
    // string.
    if (data.size() <= kLanguageEnd || data[0] > kUtf8) return {};
    const std::uint8_t encoding = data[0];
    // Skips the description string that follows the language, to reach the comment text.
    const std::size_t start = SkipString(data, kLanguageEnd, encoding);
    if (start >= data.size()) return {};
    std::string text;
    if (encoding == kLatin1 || encoding == kUtf8) {
        std::size_t end = start;
        while (end < data.size() && data[end] != 0) ++end;
        const std::string_view bytes = AsText(data.subspan(start, end - start));
        // UTF-8 bytes go to Decode8BitText, with no validity check here.
        text = encoding == kLatin1 ? TagCodePage()->ToUtf8(bytes) : Decode8BitText(std::string(bytes));
    } else {
        Utf16Reader reader(data, start, true);
        if (encoding == kUtf16WithBom) reader.ReadByteOrderMark();
        for (char32_t c = reader.Next(); c != 0; c = reader.Next()) {
            // Broken pairs become U+FFFD instead of failing the comment.
            AppendUtf8(text, c == kBrokenSurrogate ? kReplacement : c);
        }
    }
    // The result is cut to maxCharacters by Utf8Left.
    return std::string(Utf8Left(text, maxCharacters));
}

std::vector<std::uint8_t> RemoveUnsynchronisation(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A zero is dropped only after 0xFF and before a zero or a byte of 0xE0 or more. FF 00 E3
        // becomes FF E3, FF 00 41 stays, and a trailing FF 00 is kept.
        const bool dropped = bytes[i] == 0 && i > 0 && bytes[i - 1] == 0xFF && i + 1 < bytes.size() &&
                             (bytes[i + 1] == 0 || bytes[i + 1] >= 0xE0);
        if (!dropped) out.push_back(bytes[i]);
    }
    return out;
}

}  // namespace velmora
