/*
 * Reads a FLAC stream's properties and tag texts, either native behind any ID3v2 tags or wrapped
 * in Ogg. Read finds where the stream starts, checks its four-byte mark and hands off to
 * ReadNative or ReadOgg. Each of those walks the metadata blocks and passes them to TakeBlock,
 * which fills info_ and sets hasStreamInfo_. Read then accepts the result only when that flag is
 * set and the rate is nonzero, and derives the duration from it.
 */
#include "audio/Flac.h"

#include "audio/ByteOrder.h"
#include "audio/OggPages.h"

#include <cstring>
#include <vector>

namespace velmora {

namespace {

constexpr int kStreamInfo = 0;
constexpr int kVorbisComment = 4;
// The STREAMINFO body is 34 bytes: a shorter one is refused by ReadFlacStreamInfo.
constexpr std::size_t kStreamInfoSize = 34;
constexpr std::size_t kBlockHeaderSize = 4;
// Ogg: 0x7F "FLAC", version, header packet count, "fLaC", then the STREAMINFO block.
constexpr std::size_t kOggMappingSize = 13;
// Limits handed to the Ogg packet reader: at most 16 header packets of at most 1 MiB each.
constexpr std::size_t kMaxOggHeaderPackets = 16;
constexpr std::size_t kMaxOggPacketBytes = 1 << 20;

std::uint32_t BlockLength(const std::uint8_t* header) {
    // A block header is one byte of last flag (top bit) and type (low seven bits), then a 24-bit
    // big-endian body length.
    return std::uint32_t(header[1]) << 16 | std::uint32_t(header[2]) << 8 | header[3];
}

}  // namespace

bool TFlac::ReadFromFile(const FileLocation& path) {
    AudioFile file(path);
    return Read(file);
}

bool TFlac::Read(AudioFile& file) {
    // Cleared first so that nothing from an earlier read survives a failed one.
    info_ = AudioStreamInfo();
    hasStreamInfo_ = false;
    if (!file.IsOpen()) return false;
    info_.fileSize = file.Size();
    std::uint8_t magic[4];
    const std::int64_t start = SkipId3v2Tags(file);
    if (!file.ReadExact(start, magic, sizeof magic)) return false;
    // Ogg is tried only at offset 0, so an Ogg file behind ID3v2 tags is not recognised.
    if (std::memcmp(magic, "fLaC", 4) == 0) ReadNative(file, start + 4);
    else if (start == 0 && std::memcmp(magic, "OggS", 4) == 0) ReadOgg(file);
    // On failure only fileSize is kept: the reader may already have filled rate or tags before it
    // stopped.
    if (!hasStreamInfo_ || info_.sampleRate == 0) {
        info_ = AudioStreamInfo();
        info_.fileSize = file.Size();
        return false;
    }
    // For example, 441000 samples at 44100 Hz give 10.0 seconds.
    info_.duration = double(info_.samples) / double(info_.sampleRate);
    info_.streamStart = start;
    info_.valid = true;
    return true;
}

void TFlac::ReadNative(AudioFile& file, std::int64_t offset) {
    std::vector<std::uint8_t> body;
    bool last = false;
    while (!last) {
        std::uint8_t header[kBlockHeaderSize];
        if (!file.ReadExact(offset, header, sizeof header)) return;
        // Only a block whose last flag is set ends the loop; a short read or an overlong length
        // ends it early.
        last = header[0] & 0x80;
        const int type = header[0] & 0x7F;
        const std::uint32_t length = BlockLength(header);
        offset += std::int64_t(kBlockHeaderSize);
        // offset already points past the header here, so the check covers the body only.
        if (length > file.Size() - offset) return;  // the block runs past the end
        // Only STREAMINFO and Vorbis comment bodies are read; other blocks are skipped by moving
        // the offset.
        if (type == kStreamInfo || type == kVorbisComment) {
            body.resize(length);
            if (!file.ReadExact(offset, body.data(), length) || !TakeBlock(type, body)) return;
        }
        offset += length;
    }
}

void TFlac::ReadOgg(AudioFile& file) {
    const OggHeaderPackets headers = ReadOggHeaderPackets(file, "\x7F" "FLAC", kMaxOggHeaderPackets, kMaxOggPacketBytes);
    if (headers.packets.empty()) return;
    const OggPacket& first = headers.packets.front();
    // The first packet must hold the 13-byte mapping plus at least a block header, with the two
    // marks at bytes 0 and 9.
    if (first.size() < kOggMappingSize + kBlockHeaderSize || std::memcmp(first.data(), "\x7F" "FLAC", 5) != 0 ||
        std::memcmp(first.data() + 9, "fLaC", 4) != 0) {
        return;
    }
    for (std::size_t i = 0; i < headers.packets.size(); ++i) {
        const std::span<const std::uint8_t> packet(headers.packets[i]);
        // Only the first packet carries the mapping prefix; every later packet is one bare
        // metadata block.
        const std::span<const std::uint8_t> block = i == 0 ? packet.subspan(kOggMappingSize) : packet;
        if (block.size() < kBlockHeaderSize) return;
        const std::span<const std::uint8_t> body = block.subspan(kBlockHeaderSize);
        // The body is clipped to the declared block length, never read past the packet's end.
        if (!TakeBlock(block[0] & 0x7F, body.first(std::min<std::size_t>(body.size(), BlockLength(block.data()))))) return;
        if (block[0] & 0x80) break;
    }
    // When the stream's last granule position is found, it replaces the STREAMINFO sample count.
    if (const auto granule = LastOggGranule(file, headers.serial)) info_.samples = *granule;
}

bool TFlac::TakeBlock(int type, std::span<const std::uint8_t> body) {
    if (type == kVorbisComment) {
        ParseVorbisComments(body, info_.tags);
        return true;
    }
    // Any other block type is accepted and ignored.
    if (type != kStreamInfo) return true;
    if (!ReadFlacStreamInfo(body, info_)) return false;
    hasStreamInfo_ = true;
    return true;
}

bool ReadFlacStreamInfo(std::span<const std::uint8_t> body, AudioStreamInfo& info) {
    if (body.size() < kStreamInfoSize) return false;
    // After the ten bytes of block and frame sizes come a 20-bit rate, 3 bits of channels minus
    // one, 5 bits of sample width minus one and a 36-bit sample count.
    const std::uint8_t* p = body.data() + 10;
    info.sampleRate = std::int64_t(p[0]) << 12 | std::int64_t(p[1]) << 4 | p[2] >> 4;
    info.channels = ((p[2] >> 1) & 0x07) + 1;
    info.bitsPerSample = ((p[2] & 0x01) << 4 | p[3] >> 4) + 1;
    info.samples = std::uint64_t(p[3] & 0x0F) << 32 | LoadBE32(p + 4);
    return true;
}

}  // namespace velmora
