#pragma once

// The six texts the catalogue keeps of a tag, as the formats with named fields (Vorbis comments,
// APEv2 items, MP4 item lists) store them: UTF-8 bytes as found, each cut to 250 bytes between
// characters.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

struct TagTexts {
    std::string title, artist, album, year, comment;
    std::int32_t track = 0;  // 0 when absent or not a number

    bool IsEmpty() const { return title.empty() && artist.empty() && album.empty() && year.empty() && comment.empty() && track == 0; }
};

constexpr std::size_t kMaxTagTextBytes = 250;

// The first maxBytes bytes of a UTF-8 text, cut back so that no character is split.
std::string_view CutUtf8Bytes(std::string_view text, std::size_t maxBytes);

// The number before a "/" ("3/12" gives 3), blanks around either ignored; 0 when not a number.
std::int32_t TrackNumber(std::string_view value);

// Sets the field the name stands for (TITLE, ARTIST, ALBUM, TRACKNUMBER or TRACK, DATE or YEAR,
// COMMENT or DESCRIPTION, any case); other names are ignored.
void TakeTagField(TagTexts& texts, std::string_view name, std::string_view value);

// A Vorbis comment block (vendor, count, NAME=value comments; lengths little-endian) as FLAC and
// Ogg Opus store it. Reading stops at the first comment that runs past the block.
void ParseVorbisComments(std::span<const std::uint8_t> block, TagTexts& texts);

}  // namespace velmora
