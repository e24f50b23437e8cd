/*
 * Decodes, validates, measures and cuts UTF-8 byte strings and converts 8-bit Windows-1252 text to
 * UTF-8. ASCII runs are skipped eight bytes at a time before the byte-by-byte decoder runs. The
 * locale-aware functions take an ASCII path when no byte is 0x80 or above and build QStrings only
 * otherwise.
 */
#include "platform/Text.h"

#include "platform/LocaleTextOrder.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace velmora {

constexpr char32_t kInvalid = kInvalidUtf8;

char32_t NextUtf8Character(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    // The lead byte gives the length and its payload bits: 110xxxxx means two bytes, 1110xxxx
    // three and 11110xxx four.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        // A stray continuation byte (10xxxxxx) or a lead of 0xF8 and up lands here.
        ++pos;
        return kInvalid;
    }
    if (pos + length > text.size()) {
        ++pos;
        return kInvalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kInvalid;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms: e.g. C0 80 decodes to 0, below the two-byte minimum 0x80. Also
    // rejects code points above U+10FFFF and UTF-16 surrogates.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kInvalid;
    }
    pos += length;
    return value;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined ones map to the C1 control of the same code.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::size_t AsciiPrefixLength(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        // A word with any top bit set stops the fast loop; the byte loop then finds the exact
        // first non-ASCII byte within it.
        if (word & 0x8080808080808080ULL) break;
    }
    while (i < text.size() && std::uint8_t(text[i]) < 0x80) ++i;
    return i;
}

bool IsAscii(std::string_view text) { return AsciiPrefixLength(text) == text.size(); }

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string_view Trim(std::string_view text, bool (*isTrimmed)(char)) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t pos = AsciiPrefixLength(bytes);
    // After each decoded character, the next ASCII run is skipped in one call, so mostly-ASCII
    // text rarely reaches the decoder.
    while (pos < bytes.size()) {
        if (NextUtf8Character(bytes, pos) == kInvalid) return false;
        pos += AsciiPrefixLength(bytes.substr(pos));
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Reserves an eighth more than the input as a guess for the bytes that grow to two or three.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const std::uint8_t b = std::uint8_t(c);
        // Bytes below 0x80 and from 0xA0 up equal their Unicode code point, so only the 32 bytes
        // from 0x80 need the table.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : b);
    }
    return out;
}

std::string Decode8BitText(std::string bytes) {
    return IsValidUtf8(bytes) ? std::move(bytes) : Windows1252ToUtf8(bytes);
}

std::size_t Utf8Length(std::string_view text) {
    // Counts the continuation bytes (10xxxxxx) eight at a time: their top bit set, the next clear.
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    constexpr std::uint64_t kEveryByte = 0x0101010101010101;
    std::size_t continuations = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        // word & ~(word << 1) keeps bit 7 of each byte whose bit 6 is clear; after >> 7, each such
        // byte holds 1. Multiplying by 0x0101...01 sums all eight into the top byte, which >> 56
        // reads. For example, "é" is C3 A9: only A9 counts, so its length is 2 - 1 = 1.
        continuations += std::size_t((((word & ~(word << 1) & kHighBits) >> 7) * kEveryByte) >> 56);
    }
    for (; i < text.size(); ++i) continuations += (std::uint8_t(text[i]) & 0xC0) == 0x80;
    return text.size() - continuations;
}

std::string_view Utf8Left(std::string_view text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Counts lead bytes and cuts before the one that would be number maxCharacters + 1. For
        // example, "aéb" with 2 stops at "b" and returns the three bytes of "aé".
        if ((std::uint8_t(text[i]) & 0xC0) != 0x80 && characters++ == maxCharacters) {
            return text.substr(0, i);
        }
    }
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    return Trim(text, [](char c) { return c == ' '; });
}

std::string_view TrimBlanksAndControls(std::string_view text) {
    // Compares as an unsigned byte, so bytes 0x80 and up, which are parts of UTF-8 characters, are
    // never trimmed.
    return Trim(text, [](char c) { return std::uint8_t(c) <= ' '; });
}

std::string LocaleLower(std::string_view text) {
    // Pure ASCII is lowered without a QString round trip and gives the same result.
    if (IsAscii(text)) return AsciiLowerCopy(text);
    return ToQString(text).toLower().toStdString();
}

bool LocaleSameText(std::string_view a, std::string_view b) {
    if (IsAscii(a) && IsAscii(b)) return AsciiSameText(a, b);
    // When either side is non-ASCII, both are compared as QStrings, ignoring case.
    return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

int LocaleCompareText(std::string_view a, std::string_view b) {
    return LocaleTextOrder::System().Compare(ToQString(a), ToQString(b));
}

std::string AsciiLowerCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool AsciiSameText(std::string_view a, std::string_view b) {
    // Equal sizes turn the case-insensitive prefix test into a whole-string test.
    return a.size() == b.size() && AsciiStartsWithText(a, b);
}

bool AsciiStartsWithText(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
    }
    return true;
}

}  // namespace velmora
