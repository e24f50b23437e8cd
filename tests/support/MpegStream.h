#pragma once

// Builds MPEG audio files byte by byte for the analyser tests: frames of a given header,
// Xing and VBRI header frames, ID3v2 tag heads and ID3v1 blocks, written into temporary files.

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::test {

using Bytes = std::vector<std::uint8_t>;

// Frame headers used across the tests (big-endian words).
inline constexpr std::uint32_t kMpeg1Layer3At128 = 0xFFFB9064;   // 44100 Hz, joint stereo, original
inline constexpr std::uint32_t kMpeg2Layer3MonoAt64 = 0xFFF384C4;  // 24000 Hz, single channel

void AppendWord(Bytes& bytes, std::uint32_t word);
void Append(Bytes& bytes, const Bytes& more);
void AppendZeros(Bytes& bytes, std::size_t count);

// count frames of the header, each as long as the header says, with zero bodies.
Bytes MpegFrames(std::uint32_t header, int count);
// One frame of the header whose body holds, at the Xing offset of its version and channel mode,
// a Xing header with every field its flags announce (table of contents zero-filled).
Bytes XingFrame(std::uint32_t header, std::uint32_t flags, std::uint32_t frames, std::uint32_t scale);
// One frame of the header with a VBRI header 32 bytes behind the frame header.
Bytes VbriFrame(std::uint32_t header, std::uint32_t frames);
// The 10-byte head of an ID3v2.3 tag with a body of bodySize bytes, followed by a zero body.
Bytes Id3v2Tag(std::uint32_t bodySize);

struct Id3v1Fields {
    std::string_view title = {}, artist = {}, album = {}, year = {}, comment = {};  // bytes as stored
    int zeroByte = -1, trackByte = -1;  // bytes 125 and 126 when not -1
    std::uint8_t genre = 255;
};
// A 128-byte block "TAG" + the fields, zero-filled.
Bytes Id3v1Tag(const Id3v1Fields& fields);

// Writes the bytes into path, replacing it; fails the test when that does not work.
void WriteBytes(const QString& path, const Bytes& bytes);
Bytes ReadBytes(const QString& path);

}  // namespace velmora::test
