/*
 * Converts tag text between a code page and UTF-8. Latin1 and Named build a CodePage. For a
 * single-byte page, Named asks iconv once for each byte 1 to 255, fills characters_, and
 * IndexBytes builds the reverse map bytes_, so ToUtf8 and FromUtf8 then work by table lookup. A
 * page in which some byte begins a longer character is marked multi-byte and converts through a
 * fresh Iconv on each call. Bytes below 128 pass through unchanged as ASCII in both directions.
 * CommonCodePages and CodePageOfSetting are built on Named.
 */
#include "platform/CodePage.h"

#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace velmora {
namespace {

// Stands in for whatever cannot be converted, in either direction.
constexpr char kUnknown = '?';

// Owns one iconv descriptor and closes it once; copying is deleted so that two objects never close
// the same descriptor.
class Iconv {
public:
    Iconv(const std::string& to, const std::string& from) : handle_(::iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (Valid()) ::iconv_close(handle_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool Valid() const { return handle_ != iconv_t(-1); }

    // Converts the whole input, or as much as converts; errno tells why it stopped. The output
    // grows as needed.
    bool Convert(std::string_view& input, std::string& output) {
        // iconv takes the input as char** but only reads those bytes.
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        // Output goes through a 256-byte buffer. On E2BIG the buffer is flushed and the loop runs
        // again, and what was produced is appended before the result is checked, so no output is
        // lost.
        for (;;) {
            char buffer[256];
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = ::iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, std::size_t(out - buffer));
            if (result != std::size_t(-1)) break;
            // Any other error, such as a byte that is no character or one cut off at the end,
            // stops the loop. input is left starting at the byte that failed, so the caller can
            // skip it.
            if (errno != E2BIG) {
                input = {in, inLeft};
                return false;
            }
        }
        input = {in, inLeft};
        return true;
    }
    // Returns the descriptor to its initial state, so that state left by a failed or earlier
    // conversion cannot affect the next one.
    void Reset() { ::iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t handle_;
};

std::string UpperCase(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return char(std::toupper(std::uint8_t(c))); });
    return upper;
}

}  // namespace

const CodePage& CodePage::Latin1() {
    static const CodePage latin1 = [] {
        CodePage page;
        page.name_ = "ISO-8859-1";
        // Byte 0 gets 0 as well, which marks "no character" in the table.
        for (char32_t c = 0; c < 256; ++c) page.characters_[c] = c;
        page.IndexBytes();
        return page;
    }();
    return latin1;
}

std::optional<CodePage> CodePage::Named(std::string_view name) {
    const std::string upper = UpperCase(name);
    // "iso-8859-1" in any case returns a copy of the built-in table without asking iconv.
    if (upper == Latin1().Name()) return Latin1();
    Iconv decoder("UTF-32LE", upper);
    // An empty name is refused even when iconv accepts it.
    if (upper.empty() || !decoder.Valid()) return std::nullopt;
    CodePage page;
    page.name_ = upper;
    // Byte 0 is skipped and stays 0.
    for (int b = 1; b < 256; ++b) {
        const char byte = char(b);
        std::string_view input(&byte, 1);
        std::string output;
        decoder.Reset();
        // Each byte that converts gives exactly four little-endian bytes. For example, 0x1A 0x04
        // 0x00 0x00 gives 0x041A.
        if (decoder.Convert(input, output) && output.size() == 4) {
            const auto unit = [&](int i) { return char32_t(std::uint8_t(output[std::size_t(i)])); };
            page.characters_[std::size_t(b)] = unit(0) | unit(1) << 8 | unit(2) << 16 | unit(3) << 24;
        } else if (errno == EINVAL) {
            page.singleByte_ = false;  // the byte begins a character of several bytes
            break;
        }
    }
    // A multi-byte page gets no reverse map; its partly filled table is never read.
    if (page.singleByte_) page.IndexBytes();
    return page;
}

// Only bytes 128 to 255 are indexed, because FromUtf8 passes ASCII through directly. When two
// bytes give the same character, emplace keeps the lower byte.
void CodePage::IndexBytes() {
    for (int b = 128; b < 256; ++b) {
        if (const char32_t c = characters_[std::size_t(b)]) bytes_.emplace(c, char(b));
    }
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    if (singleByte_) {
        for (const char byte : bytes) {
            const std::uint8_t b = std::uint8_t(byte);
            if (b < 128) {
                text += byte;
            } else if (const char32_t c = characters_[b]) {
                AppendUtf8(text, c);
            } else {
                text += kUnknown;
            }
        }
        return text;
    }
    Iconv decoder("UTF-8", name_);
    // Each failure replaces one byte with "?" and resumes after it, so the loop always ends. For
    // "A" followed by a cut-off lead byte, "A" is converted, then "?" is added, and the now empty
    // input converts.
    while (!decoder.Convert(bytes, text)) {
        // A byte that begins no character, or a character cut off at the end.
        text += kUnknown;
        bytes.remove_prefix(1);
        decoder.Reset();
    }
    return text;
}

std::string CodePage::FromUtf8(std::string_view text, std::size_t maxBytes) const {
    std::string bytes;
    // Created only when a multi-byte page meets its first non-ASCII character.
    std::optional<Iconv> encoder;
    std::string encoded;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = NextUtf8Character(text, pos);
        encoded.clear();
        if (c < 128) {
            encoded = char(c);
        } else if (c == kInvalidUtf8) {
            encoded = kUnknown;
        } else if (singleByte_) {
            const auto found = bytes_.find(c);
            encoded = found == bytes_.end() ? kUnknown : found->second;
        } else {
            if (!encoder) encoder.emplace(name_, "UTF-8");
            std::string_view character = text.substr(start, pos - start);
            encoder->Reset();
            if (!encoder->Convert(character, encoded)) encoded = kUnknown;
        }
        // Stopping at the first character that does not fit keeps the result a prefix of the text.
        // With maxBytes 3 and a two-byte character after two ASCII bytes, the result is those two
        // bytes.
        if (bytes.size() + encoded.size() > maxBytes) break;
        bytes += encoded;
    }
    return bytes;
}

std::vector<std::string> CommonCodePages() {
    static constexpr const char* kPages[] = {
        "ISO-8859-1",   "ISO-8859-15",  "WINDOWS-1252", "ISO-8859-2",   "WINDOWS-1250", "ISO-8859-5",
        "WINDOWS-1251", "KOI8-R",       "KOI8-U",       "CP866",        "ISO-8859-7",   "WINDOWS-1253",
        "ISO-8859-9",   "WINDOWS-1254", "ISO-8859-13",  "WINDOWS-1257", "ISO-8859-8",   "WINDOWS-1255",
        "ISO-8859-6",   "WINDOWS-1256", "TIS-620",      "CP874",        "WINDOWS-1258", "SHIFT_JIS",
        "CP932",        "EUC-JP",       "GBK",          "GB18030",      "BIG5",         "BIG5-HKSCS",
        "EUC-KR",       "CP949",
    };
    std::vector<std::string> pages;
    for (const char* page : kPages) {
        // Each call builds a full table for the page only to test whether the name is known.
        if (CodePage::Named(page)) pages.emplace_back(page);
    }
    return pages;
}

CodePage CodePageOfSetting(std::string_view name) {
    std::optional<CodePage> page = CodePage::Named(name);
    // An empty or unknown name falls back to ISO-8859-1.
    return page ? *page : CodePage::Latin1();
}

}  // namespace velmora
