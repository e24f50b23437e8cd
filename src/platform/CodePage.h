#pragma once

// An 8-bit or multi-byte code page that tag texts without an encoding of their own are stored in
// (ID3v1 fields, ID3v2 frames of encoding 0): bytes of the page to UTF-8 and back. Names are
// spelled as iconv spells them ("WINDOWS-1251", "KOI8-R", "SHIFT_JIS"), case ignored.
//
// A single-byte page converts through a table built once, so a CodePage may be shared by
// threads; a multi-byte page converts through iconv with a descriptor per call.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

class CodePage {
public:
    // ISO-8859-1: every byte is the character of the same number.
    static const CodePage& Latin1();
    // The page of that name, or nothing when iconv does not know it.
    static std::optional<CodePage> Named(std::string_view name);

    // The name as given (upper case), "ISO-8859-1" for Latin1().
    const std::string& Name() const { return name_; }

    // Bytes that are not a character of the page become "?".
    std::string ToUtf8(std::string_view bytes) const;
    // At most maxBytes bytes, never a character cut in two; characters the page cannot hold and
    // bytes that are not UTF-8 become "?".
    std::string FromUtf8(std::string_view text, std::size_t maxBytes = std::string::npos) const;

private:
    CodePage() = default;
    void IndexBytes();

    std::string name_;
    bool singleByte_ = true;
    std::array<char32_t, 256> characters_{};  // of a single-byte page; 0 where a byte is none
    std::unordered_map<char32_t, char> bytes_;  // the reverse of characters_ above 127
};

// The code page of the TagCodePage setting: an empty or unknown name is ISO-8859-1.
CodePage CodePageOfSetting(std::string_view name);

// The pages offered for choice: the common ones of Western, Central and Eastern Europe, Greece,
// Turkey, the Baltics, Israel, the Arab world, Thailand, Vietnam, Japan, China and Korea that
// this system's iconv knows, ISO-8859-1 first.
std::vector<std::string> CommonCodePages();

}  // namespace velmora
