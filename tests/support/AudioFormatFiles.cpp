/*
 * Builds test files of several audio formats byte by byte as strings. Each builder writes fixed
 * fields and layout fields in file order, then pads to a length or appends filler. A count or size
 * left at 0xFFFFFFFF means the real count, so a test can pass another value to write a mismatched
 * one.
 */
#include "support/AudioFormatFiles.h"

#include "support/Id3v2Tags.h"

#include <algorithm>

namespace velmora::test {

namespace {

// The page header is 28 bytes and its 64-bit granule keeps a zero high half; the single 30-byte
// segment matches the identification packet that OggFile puts behind the first page.
std::string OggPageHeader(std::uint32_t granule) {
    std::string page("OggS\0\0", 6);
    page += LittleEndian(granule);
    page.append(4, '\0');   // granule high half
    page.append(12, '\0');  // serial, sequence, checksum
    page += '\x01';         // one segment
    page += '\x1e';         // of 30 bytes
    return page;
}

}  // namespace

// Writes the low `bytes` bytes, least significant first, for widths up to 4: LittleEndian(0x1234,
// 2) gives "\x34\x12".
std::string LittleEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i));
    return out;
}

std::string WavHeader(int channels, std::uint32_t rate, int bits, std::uint32_t riffSize) {
    return "RIFF" + LittleEndian(riffSize) + "WAVEfmt " + LittleEndian(16) + LittleEndian(1, 2) +
           LittleEndian(std::uint32_t(channels), 2) + LittleEndian(rate) + LittleEndian(0) + LittleEndian(0, 2) +
           LittleEndian(std::uint32_t(bits), 2) + "data" + LittleEndian(0);
}

// The identification packet takes 7 + 4 + 1 + 4 + 4 + 4 + 4 + 2 = 30 bytes, with the maximum and
// minimum bit rates zero, so the comment packet follows at offset 58 without a page header of its
// own.
std::string OggFile(const OggLayout& layout) {
    std::string bytes = OggPageHeader(0) + "\x01vorbis" + LittleEndian(0) + char(layout.channels) +
                        LittleEndian(layout.rate) + LittleEndian(0) + LittleEndian(layout.nominal) +
                        LittleEndian(0) + "\xb8\x01";
    bytes += "\x03vorbis" + LittleEndian(std::uint32_t(layout.vendor.size())) + layout.vendor;
    bytes += LittleEndian(layout.commentCount == 0xFFFFFFFF ? std::uint32_t(layout.comments.size()) : layout.commentCount);
    for (const std::string& comment : layout.comments) bytes += LittleEndian(std::uint32_t(comment.size())) + comment;
    bytes.append(layout.audioBytes, '\x55');
    bytes += OggPageHeader(layout.granule);
    bytes.append(layout.trailingBytes, '\x55');
    return bytes;
}

std::string MpegPlusVersion7(std::uint32_t frames, std::size_t length, std::uint8_t profile, std::uint8_t stereo,
                             char version) {
    // Profile and stereo land at offsets 10 and 11; resize pads with 0x5a up to length, or cuts
    // the header short when length is under 10.
    std::string file = "MP+" + std::string(1, version) + LittleEndian(frames) + "\x11\x22" + char(profile) + char(stereo);
    file.resize(length, '\x5a');
    return file;
}

std::string MpegPlusOlderVersion(int version, std::uint8_t halfBitRate, std::uint32_t frameField, std::size_t length,
                                 std::uint8_t stereo) {
    // Version 5 makes byte 1 0x08, which is bit 11 of the little-endian word at offset 0, and
    // version 6 sets bit 12.
    std::string file = {'\x05', char((version - 4) << 3), char(stereo), char(halfBitRate)};
    file += LittleEndian(frameField);
    file.resize(length, '\x5a');
    return file;
}

std::string VqfChunk(const std::string& id, const std::string& data, std::uint32_t declaredSize) {
    return id + BigEndian32(declaredSize == 0xFFFFFFFF ? std::uint32_t(data.size()) : declaredSize) + data;
}

std::string VqfFile(const VqfLayout& layout) {
    std::string common;
    for (const std::uint32_t field : {layout.channelField, layout.bitRate, layout.rateField, 0u}) common += BigEndian32(field);
    std::string chunks = VqfChunk("COMM", common);
    for (const auto& [id, data] : layout.chunks) chunks += VqfChunk(id, data);
    // The size after the signature counts the chunks only, not "DATA" or the audio, which carries
    // no size.
    std::string file = "TWIN97012000" + BigEndian32(std::uint32_t(chunks.size())) + chunks + "DATA";
    file.append(layout.audioBytes, '\x5a');
    return file;
}

std::string MacFile(const MacLayout& layout) {
    std::string file = layout.id + LittleEndian(3970, 2) + LittleEndian(2000, 2) +
                       LittleEndian(std::uint32_t(layout.flags), 2) + LittleEndian(std::uint32_t(layout.channels), 2) +
                       LittleEndian(layout.rate) + LittleEndian(layout.headerBytes) +
                       LittleEndian(0) + LittleEndian(100) + LittleEndian(7) +  // terminating, frames, final blocks
                       LittleEndian(0x1111) + LittleEndian(0x2222);  // peak level and seek elements, when flagged
    // The fixed fields take 32 bytes and the two flagged values 8 more; flags 0x04 and 0x10 each
    // move the stored WAV header 4 bytes on, to 40 for flags 0x14.
    const std::size_t wavStart = 32 + ((layout.flags & 0x04) ? 4 : 0) + ((layout.flags & 0x10) ? 4 : 0);
    // 'w' pads up to wavStart + 40 so the data size sits where a 44-byte WAV header keeps it. With
    // no flags that is offset 72, and the two values stay as the header's first bytes.
    file.resize(wavStart + 40, 'w');
    file += LittleEndian(layout.dataSize);
    file.append(layout.tail, '\x33');
    return file;
}

std::string MacCurrentFile(const MacCurrentLayout& layout) {
    std::string file = "MAC " + LittleEndian(std::uint32_t(layout.version), 2) + LittleEndian(0, 2) +
                       LittleEndian(layout.descriptorBytes) + LittleEndian(24) + LittleEndian(0) + LittleEndian(44) +
                       LittleEndian(1000) + LittleEndian(0) + LittleEndian(0) + std::string(16, '\x5A');
    // A larger descriptorBytes pads the 52-byte descriptor with zeros; a smaller one leaves the
    // header at 52.
    file.resize(std::max<std::size_t>(file.size(), layout.descriptorBytes), '\0');
    file += LittleEndian(2000, 2) + LittleEndian(0, 2) + LittleEndian(layout.blocksPerFrame) +
            LittleEndian(layout.finalFrameBlocks) + LittleEndian(layout.totalFrames) +
            LittleEndian(std::uint32_t(layout.bits), 2) + LittleEndian(std::uint32_t(layout.channels), 2) +
            LittleEndian(layout.rate);
    file.append(layout.tail, '\x33');
    return file;
}

std::string ApeTag(const std::vector<ApeItem>& items, std::uint32_t count) {
    std::string body;
    for (const ApeItem& item : items) {
        // Key "Title" with value "A" takes 4 + 4 + 6 + 1 = 15 bytes.
        body += LittleEndian(std::uint32_t(item.value.size())) + LittleEndian(item.flags) + item.key + '\0' + item.value;
    }
    const std::uint32_t itemCount = count == 0xFFFFFFFF ? std::uint32_t(items.size()) : count;
    // The footer's size counts the items and the 32-byte footer, 47 for that single item; no
    // header precedes the items.
    return body + "APETAGEX" + LittleEndian(2000) + LittleEndian(std::uint32_t(body.size() + 32)) +
           LittleEndian(itemCount) + LittleEndian(0) + std::string(8, '\0');
}

}  // namespace velmora::test
