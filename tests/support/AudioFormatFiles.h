#pragma once

// Builds files of the formats other than MPEG audio byte by byte for the tests, from the
// layouts of the formats: WAV headers, Ogg Vorbis first pages, comments and last pages, MPEGplus
// stream headers, TwinVQ headers and chunks, Monkey's Audio headers of the older layout.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

std::string LittleEndian(std::uint32_t value, int bytes = 4);

// The canonical 44-byte header of a PCM file.
std::string WavHeader(int channels, std::uint32_t rate, int bits, std::uint32_t riffSize);

struct OggLayout {
    int channels = 2;
    std::uint32_t rate = 44100;
    std::uint32_t nominal = 128000;
    std::string vendor = "test vendor";
    std::vector<std::string> comments = {};
    std::uint32_t commentCount = 0xFFFFFFFF;  // the number of comments when left as it is
    std::uint32_t granule = 441000;
    std::size_t audioBytes = 2000;   // between the comments and the last page
    std::size_t trailingBytes = 50;  // behind the last page's header
};
// A file the reader sees as Ogg Vorbis: the identification header at offset 28, a comment packet
// within the first 250 bytes, filler, and a last page whose granule holds the sample count.
std::string OggFile(const OggLayout& layout);

// A version 7 header: "MP+", the version byte, the frame count and the word whose bytes 10 and
// 11 hold the profile and the mid/side flag; filled up to the file length.
std::string MpegPlusVersion7(std::uint32_t frames, std::size_t length, std::uint8_t profile = 0xA0,
                             std::uint8_t stereo = 0x40, char version = '\x07');
// An older header: the version in bits 11 and 12, mid/side in byte 2, the bit rate / 2 in byte 3.
std::string MpegPlusOlderVersion(int version, std::uint8_t halfBitRate, std::uint32_t frameField,
                                 std::size_t length, std::uint8_t stereo = 0);

std::string VqfChunk(const std::string& id, const std::string& data, std::uint32_t declaredSize = 0xFFFFFFFF);
struct VqfLayout {
    std::uint32_t channelField = 1;
    std::uint32_t bitRate = 48;
    std::uint32_t rateField = 44;
    std::vector<std::pair<std::string, std::string>> chunks = {};
    std::size_t audioBytes = 60000;
};
// "TWIN97012000", the header size, the COMM chunk with the stream fields, information chunks,
// then "DATA" and the audio bytes.
std::string VqfFile(const VqfLayout& layout);

struct MacLayout {
    std::string id = "MAC ";
    int flags = 0;
    int channels = 2;
    std::uint32_t rate = 44100;
    std::uint32_t headerBytes = 44;
    std::uint32_t dataSize = 1764000;  // 10 s of 16-bit stereo at 44100 Hz
    std::size_t tail = 200;
};
// The older header: fixed fields, peak level and seek elements when flagged, then the stored
// 44-byte WAV header whose data size the reader takes.
std::string MacFile(const MacLayout& layout);

// The layout of version 3.98 and later: a 52-byte descriptor, then the 24-byte header at the
// offset the descriptor names.
struct MacCurrentLayout {
    int version = 3990;
    std::uint32_t descriptorBytes = 52;
    int bits = 16;
    int channels = 2;
    std::uint32_t rate = 44100;
    std::uint32_t blocksPerFrame = 73728;
    std::uint32_t finalFrameBlocks = 14112;
    std::uint32_t totalFrames = 6;  // 5 × 73728 + 14112 = 382752 blocks: 8.679 s at 44100 Hz
    std::size_t tail = 200;
};
std::string MacCurrentFile(const MacCurrentLayout& layout);

// An APEv2 tag: the items (text items unless flags say otherwise), then the footer.
struct ApeItem {
    std::string key, value;
    std::uint32_t flags = 0;
};
std::string ApeTag(const std::vector<ApeItem>& items, std::uint32_t count = 0xFFFFFFFF);

}  // namespace velmora::test
