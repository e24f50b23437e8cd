#include "core/RecordCodec.h"

#include "platform/Text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velmora {
namespace {

constexpr char kFirstNumberDelimiter = '\x01';
constexpr char kFirstTextDelimiter = '\x15';  // 21

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;

// The top bit of each byte of word that is at least `low` and below `high` (both at most 128).
std::uint64_t BytesInRange(std::uint64_t word, unsigned low, unsigned high) {
    const std::uint64_t seven = word & kLowBits;
    const std::uint64_t atLeastLow = seven + kEveryByte * (0x80 - low);
    const std::uint64_t atLeastHigh = seven + kEveryByte * (0x80 - high);
    return atLeastLow & ~atLeastHigh & ~word & kHighBits;
}

// The first position in text of each of the count bytes from `first` on (npos where absent), in
// one pass that ends once all are found: the number delimiters stand near a record's start.
// Eight bytes at a time, each of those bytes found by its bit in a mask.
template <std::size_t count>
std::array<std::size_t, count> FirstPositions(std::string_view text, char first) {
    static_assert(count < 100 && std::endian::native == std::endian::little);
    std::array<std::size_t, count> positions;
    positions.fill(std::string_view::npos);
    std::size_t missing = count;
    const auto found = [&](std::size_t i) {
        std::size_t& position = positions[std::uint8_t(text[i] - first)];
        if (position == std::string_view::npos) {
            position = i;
            --missing;
        }
    };
    const unsigned low = std::uint8_t(first);
    std::size_t i = 0;
    for (; i + 8 <= text.size() && missing > 0; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        for (std::uint64_t hits = BytesInRange(word, low, low + count); hits != 0; hits &= hits - 1) {
            found(i + std::size_t(std::countr_zero(hits)) / 8);
        }
    }
    for (; i < text.size() && missing > 0; ++i) {
        if (std::uint8_t(text[i] - first) < count) found(i);
    }
    return positions;
}

// The part between two delimiter positions; empty when either is absent or they stand the wrong
// way round.
std::string_view Between(std::string_view text, std::size_t open, std::size_t close) {
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return {};
    return text.substr(open + 1, close - open - 1);
}

// A field that is a plain signed decimal of 32 bits, as std::from_chars reads it completely.
bool ParseNumber(std::string_view field, std::int32_t& value) {
    const bool negative = field.starts_with('-');
    const std::string_view digits = field.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 18) {
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        return error == std::errc() && end == field.data() + field.size();
    }
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
    }
    const std::int64_t number = negative ? -magnitude : magnitude;
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    value = std::int32_t(number);
    return true;
}

// N1..N6 between the number delimiters at[0..6].
void NumbersAt(std::string_view text, const std::size_t* at, RecordNumberFields& numbers) {
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string_view field = Between(text, at[i], at[i + 1]);
        std::int32_t value = 0;
        if (!field.empty() && ParseNumber(field, value)) numbers[i] = value;
    }
}

// T1..T6 between the text delimiters at[0..6].
void TextsAt(std::string_view text, const std::size_t* at, RecordTextViews& texts) {
    for (std::size_t j = 0; j < 6; ++j) texts[j] = Between(text, at[j], at[j + 1]);
}

// Appends text with every character below 32 turned into a blank: no stored name or tag text
// may hold a delimiter, a line end or a NUL, or the record and the collection file would break.
void AppendWithoutControls(std::string& out, std::string_view text) {
    for (const char c : text) out.push_back(static_cast<unsigned char>(c) < ' ' ? ' ' : c);
}

void AppendName(std::string& out, std::string_view name) {
    AppendWithoutControls(out, TrimBlanksAndControls(name));
}

void AppendNumber(std::string& out, std::int32_t value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// name + (character i + Ni) for i = 1..count + character count+1.
std::string BuildNumberedRecord(std::string_view name, const RecordNumberFields& numbers,
                                int count, std::size_t extraCapacity = 0) {
    std::string record;
    record.reserve(name.size() + 12 * count + 1 + extraCapacity);
    AppendName(record, name);
    for (int i = 0; i < count; ++i) {
        record.push_back(static_cast<char>(kFirstNumberDelimiter + i));
        AppendNumber(record, numbers[i]);
    }
    record.push_back(static_cast<char>(kFirstNumberDelimiter + count));
    return record;
}

}  // namespace

std::string_view RecordName(std::string_view text) {
    const std::size_t end = text.find(kFirstNumberDelimiter);
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end);
}

void RecordNumbers(std::string_view text, RecordNumberFields& numbers) {
    NumbersAt(text, FirstPositions<7>(text, kFirstNumberDelimiter).data(), numbers);
}

void RecordTexts(std::string_view text, RecordTextViews& texts) {
    TextsAt(text, FirstPositions<7>(text, kFirstTextDelimiter).data(), texts);
}

void RecordFields(std::string_view text, RecordNumberFields& numbers, RecordTextViews& texts) {
    constexpr std::size_t kTextsFrom = kFirstTextDelimiter - kFirstNumberDelimiter;
    const auto at = FirstPositions<kTextsFrom + 7>(text, kFirstNumberDelimiter);
    NumbersAt(text, at.data(), numbers);
    TextsAt(text, at.data() + kTextsFrom, texts);
}

std::string BuildFileRecord(std::string_view name, const RecordNumberFields& numbers,
                            const RecordTextFields& texts) {
    std::size_t textBytes = 7;
    for (const std::string& text : texts) textBytes += text.size();
    std::string record = BuildNumberedRecord(name, numbers, 6, textBytes);
    record.push_back(kFirstTextDelimiter);
    for (int j = 0; j < 6; ++j) {
        AppendWithoutControls(record, texts[j]);
        record.push_back(static_cast<char>(kFirstTextDelimiter + 1 + j));
    }
    return record;
}

std::string BuildFolderRecord(std::string_view name, const RecordNumberFields& numbers) {
    return BuildNumberedRecord(name, numbers, 4);
}

std::string BuildVolumeRecord(std::string_view name, const RecordNumberFields& numbers) {
    return BuildNumberedRecord(name, numbers, 6);
}

std::string BuildHeaderRecord(const RecordNumberFields& numbers) {
    return BuildNumberedRecord({}, numbers, 5);
}

std::string RenamedRecord(std::string_view text, std::string_view name) {
    const std::size_t numbers = text.find(kFirstNumberDelimiter);
    std::string record;
    if (numbers == std::string_view::npos) {
        AppendName(record, name);
        return record;
    }
    record.reserve(name.size() + text.size() - numbers);
    AppendName(record, name);
    record.append(text.substr(numbers));
    return record;
}

bool IsMarked(std::string_view text) { return !text.empty() && text.back() == kMarkCharacter; }

std::string Marked(std::string_view text) {
    std::string marked(text);
    if (!IsMarked(text)) marked.push_back(kMarkCharacter);
    return marked;
}

std::string Unmarked(std::string_view text) {
    if (IsMarked(text)) text.remove_suffix(1);
    return std::string(text);
}

std::string CleanTagText(std::string_view text, int maxLength) {
    text = TrimBlanksAndControls(text);
    if (maxLength > 0) text = TrimBlanksAndControls(Utf8Left(text, std::size_t(maxLength)));
    std::string cleaned;
    cleaned.reserve(text.size());
    AppendWithoutControls(cleaned, text);
    return cleaned;
}

}  // namespace velmora
