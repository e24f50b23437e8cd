/*
 * Helpers shared by the tag readers. CutUtf8Bytes bounds the length of texts, and TrackNumber
 * turns track fields into numbers. ParseVorbisComments walks a comment block and hands each
 * NAME=value pair to TakeTagField, which keeps only the names the catalogue stores.
 */
#include "audio/TagTexts.h"

#include "audio/ByteOrder.h"
#include "platform/Text.h"

#include <charconv>

namespace velmora {

std::string_view CutUtf8Bytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // Starting at the first byte past the limit, the loop steps back over continuation bytes
    // (10xxxxxx) so the cut falls before a lead byte: with limit 3, "ab" followed by a two-byte
    // character gives end 2.
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::int32_t TrackNumber(std::string_view value) {
    value = TrimBlanks(value);
    // The second trim drops blanks before the slash, as in "3 / 12".
    value = TrimBlanks(value.substr(0, value.find('/')));
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Trailing characters such as "3a", a number beyond the int32 range and an empty text all give
    // 0.
    return error == std::errc() && end == value.data() + value.size() ? number : 0;
}

void TakeTagField(TagTexts& texts, std::string_view name, std::string_view value) {
    const std::string key = AsciiLowerCopy(name);
    // Texts are cut to 250 bytes, but the track number is read from the full value; a later field
    // of the same name overwrites an earlier one.
    const std::string_view text = CutUtf8Bytes(value, kMaxTagTextBytes);
    if (key == "title") texts.title.assign(text);
    else if (key == "artist") texts.artist.assign(text);
    else if (key == "album") texts.album.assign(text);
    else if (key == "tracknumber" || key == "track") texts.track = TrackNumber(value);
    else if (key == "date" || key == "year") texts.year.assign(text);
    else if (key == "comment" || key == "description") texts.comment.assign(text);
}

void ParseVorbisComments(std::span<const std::uint8_t> block, TagTexts& texts) {
    std::size_t at = 0;
    // The next length-prefixed string, or false when it runs past the block.
    const auto next = [&](std::string_view& out) {
        // at never passes block.size(), so the subtraction cannot wrap, and the length is checked
        // against what is left rather than added to at.
        if (block.size() - at < 4) return false;
        const std::uint32_t length = LoadLE32(block.data() + at);
        at += 4;
        if (length > block.size() - at) return false;
        out = {reinterpret_cast<const char*>(block.data() + at), length};
        at += length;
        return true;
    };
    std::string_view text;
    // The vendor string is read and dropped.
    if (!next(text) || block.size() - at < 4) return;  // the vendor string
    std::uint32_t count = LoadLE32(block.data() + at);
    at += 4;
    for (; count > 0 && next(text); --count) {
        const std::size_t equals = text.find('=');
        // A comment without '=' is skipped.
        if (equals != std::string_view::npos) TakeTagField(texts, text.substr(0, equals), text.substr(equals + 1));
    }
}

}  // namespace velmora
