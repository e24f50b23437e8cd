/*
 * Assembles ID3v2 tag bytes as std::string: headers and frames encode their sizes through
 * BigEndian32 or Syncsafe32, and Id3v2Tag wraps finished frames in a header.
 */
#include "support/Id3v2Tags.h"

namespace velmora::test {

std::string BigEndian32(std::uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// Seven bits per byte with the top bit clear: 1000 gives 00 00 07 68; bits above the 28th are
// dropped.
std::string Syncsafe32(std::uint32_t value) {
    return {char(value >> 21 & 0x7F), char(value >> 14 & 0x7F), char(value >> 7 & 0x7F), char(value & 0x7F)};
}

std::string Id3v2Header(int version, std::uint8_t flags, std::uint32_t bodySize, int revision) {
    return std::string("ID3") + char(version) + char(revision) + char(flags) + Syncsafe32(bodySize);
}

std::string Id3v2Frame(int version, std::string_view id, std::string_view data, std::uint8_t statusFlags,
                       std::uint8_t formatFlags, std::string_view extra) {
    const auto size = std::uint32_t(extra.size() + data.size());
    std::string frame(id);
    // Any version other than 3 gets a syncsafe size.
    frame += version == 3 ? BigEndian32(size) : Syncsafe32(size);
    frame += char(statusFlags);
    frame += char(formatFlags);
    frame += extra;
    frame += data;
    return frame;
}

std::string TextData(int encoding, std::string_view bytes) { return char(encoding) + std::string(bytes); }

std::string Id3v2Tag(int version, std::string_view frames, std::size_t padding, std::uint8_t flags) {
    std::string body(frames);
    body.append(padding, '\0');
    // The header's size counts frames and padding but not the 10 header bytes.
    return Id3v2Header(version, flags, std::uint32_t(body.size())) + body;
}

std::string WithAudio(std::string_view tag, std::size_t audioBytes) {
    std::string file(tag);
    // Cycles 'a' to 'z': 1000 bytes are 38 alphabets followed by 'a' to 'l'.
    for (std::size_t i = 0; i < audioBytes; ++i) file += char('a' + i % 26);
    return file;
}

}  // namespace velmora::test
