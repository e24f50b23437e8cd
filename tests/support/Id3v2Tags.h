#pragma once

// Builds ID3v2 tags byte by byte for the tests: headers, extended headers and frames of
// versions 2.3 and 2.4, in the layouts of the ID3v2 standard.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::test {

std::string BigEndian32(std::uint32_t value);
std::string Syncsafe32(std::uint32_t value);

// "ID3", version, revision, flags and the syncsafe body size.
std::string Id3v2Header(int version, std::uint8_t flags, std::uint32_t bodySize, int revision = 0);

// A frame: identifier, size (big-endian in version 2.3, syncsafe in 2.4), the two flag bytes as
// given, then extra and data, both counted in the size.
std::string Id3v2Frame(int version, std::string_view id, std::string_view data, std::uint8_t statusFlags = 0,
                       std::uint8_t formatFlags = 0, std::string_view extra = {});

// Text frame data: the encoding byte and the text bytes as given.
std::string TextData(int encoding, std::string_view bytes);

// A whole tag of the frames (already built) with zero padding behind them.
std::string Id3v2Tag(int version, std::string_view frames, std::size_t padding = 0, std::uint8_t flags = 0);

// A tag followed by bytes that stand for the audio.
std::string WithAudio(std::string_view tag, std::size_t audioBytes = 1000);

}  // namespace velmora::test
