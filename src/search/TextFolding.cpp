#include "search/TextFolding.h"

#include "platform/Text.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

bool IsAsciiText(std::string_view text) {
    // Eight bytes at a time: none has its top bit set.
    constexpr std::uint64_t kTopBits = 0x8080808080808080;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & kTopBits) return false;
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    }
    return true;
}

std::string FoldedText(std::string_view text) {
    if (IsAsciiText(text)) return AsciiLowerCopy(text);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    std::u16string utf16(text.size() + 1, u'\0');
    u_strFromUTF8WithSub(utf16.data(), int32_t(utf16.size()), &length, text.data(), int32_t(text.size()), 0xFFFD,
                         nullptr, &status);
    utf16.resize(std::size_t(length));

    // Folding can lengthen a text ("ß" becomes "ss"), decomposing too: room for three times it.
    std::u16string folded(utf16.size() * 3 + 1, u'\0');
    status = U_ZERO_ERROR;
    length = u_strFoldCase(folded.data(), int32_t(folded.size()), utf16.data(), int32_t(utf16.size()),
                           U_FOLD_CASE_DEFAULT, &status);
    folded.resize(U_SUCCESS(status) ? std::size_t(length) : 0);

    status = U_ZERO_ERROR;
    const UNormalizer2* decompose = unorm2_getNFDInstance(&status);
    std::u16string decomposed(folded.size() * 3 + 1, u'\0');
    length = unorm2_normalize(decompose, folded.data(), int32_t(folded.size()), decomposed.data(),
                              int32_t(decomposed.size()), &status);
    decomposed.resize(U_SUCCESS(status) ? std::size_t(length) : 0);

    std::string out;
    out.reserve(text.size());
    for (int32_t i = 0; i < int32_t(decomposed.size());) {
        UChar32 c;
        U16_NEXT(decomposed.data(), i, int32_t(decomposed.size()), c);
        if (u_charType(c) == U_NON_SPACING_MARK) continue;
        AppendUtf8(out, char32_t(c));
    }
    return out;
}

namespace {

// True when the n bytes at text, their ASCII letters lowered, equal those at part.
bool SameLowered(const char* text, const char* part, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (AsciiLower(text[i]) != part[i]) return false;
    }
    return true;
}

}  // namespace

bool ContainsLowered(std::string_view text, std::string_view part, char end) {
    if (end != '\0' && part.find(end) != std::string_view::npos) text = text.substr(0, text.find(end));
    if (part.empty()) return true;
    if (text.size() < part.size()) return false;
    const std::size_t m = part.size();
    const std::size_t last = text.size() - m;  // the last place the part can begin
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen places at a time: where the first and the last byte of the part match, the rest is
    // compared. Setting bit 0x20 lowers a letter and matches a lower-case letter only with itself
    // and its upper case; other bytes compare as they are. A place after the end byte is none.
    const auto caseBit = [](char c) { return char(c >= 'a' && c <= 'z' ? 0x20 : 0); };
    const __m128i first = _mm_set1_epi8(part[0]);
    const __m128i lastByte = _mm_set1_epi8(part[m - 1]);
    const __m128i firstCase = _mm_set1_epi8(caseBit(part[0]));
    const __m128i lastCase = _mm_set1_epi8(caseBit(part[m - 1]));
    const __m128i endByte = _mm_set1_epi8(end);
    for (; i + 16 <= last + 1; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i ends =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + m - 1)), lastCase);
        unsigned candidates = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(block, firstCase), first), _mm_cmpeq_epi8(ends, lastByte))));
        const unsigned endAt = end == '\0' ? 0 : unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, endByte)));
        if (endAt != 0) candidates &= (1u << __builtin_ctz(endAt)) - 1;
        while (candidates != 0) {
            const std::size_t at = i + std::size_t(__builtin_ctz(candidates));
            if (m <= 2 || SameLowered(text.data() + at + 1, part.data() + 1, m - 2)) return true;
            candidates &= candidates - 1;
        }
        if (endAt != 0) return false;
    }
#endif
    for (; i <= last && (end == '\0' || text[i] != end); ++i) {
        if (AsciiLower(text[i]) == part[0] && SameLowered(text.data() + i + 1, part.data() + 1, m - 1)) return true;
    }
    return false;
}

bool EqualsLowered(std::string_view text, std::string_view part) {
    return text.size() == part.size() && ContainsLowered(text, part);
}

}  // namespace velmora
