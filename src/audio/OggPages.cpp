/*
 * Walks Ogg pages by reading straight from the file. StreamSerial scans the beginning-of-stream
 * pages at the start for the codec's magic and yields that stream's serial. ReadOggHeaderPackets
 * then rereads the pages from offset 0 and joins that serial's lacing segments into packets.
 * LastOggGranule searches the file's tail backwards for that serial's last page with a granule
 * position. A page's body length is always the sum of its lacing values.
 */
#include "audio/OggPages.h"

#include "audio/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

constexpr std::size_t kPageHeaderSize = 27;
// 27 header bytes, up to 255 lacing values and up to 255 segments of 255 bytes each: 65307 bytes.
constexpr std::int64_t kLargestPage = kPageHeaderSize + 255 + 255 * 255;
// All bits set marks a page on which no packet ends, so it gives no usable granule.
constexpr std::uint64_t kNoGranule = ~std::uint64_t(0);
constexpr int kMaxHeaderPages = 256;
constexpr std::uint8_t kBeginningOfStream = 0x02;

std::uint64_t LoadLE64(const std::uint8_t* p) { return LoadLE32(p) | std::uint64_t(LoadLE32(p + 4)) << 32; }

// Byte 4 is the stream structure version, which must be 0.
bool IsPageStart(const std::uint8_t* p) { return std::memcmp(p, "OggS", 4) == 0 && p[4] == 0; }

// The serial of the stream whose first packet begins with magic, among the beginning-of-stream
// pages that open the file (each holds the first packet of its stream, and nothing else).
std::optional<std::uint32_t> StreamSerial(AudioFile& file, std::string_view magic) {
    std::int64_t offset = 0;
    for (int page = 0; page < kMaxHeaderPages; ++page) {
        std::uint8_t header[kPageHeaderSize];
        // The beginning-of-stream pages come first, so the first page without that flag ends the
        // search.
        if (!file.ReadExact(offset, header, sizeof header) || !IsPageStart(header) || !(header[5] & kBeginningOfStream)) {
            break;
        }
        std::uint8_t lacing[255];
        const std::size_t segments = header[26];
        if (!file.ReadExact(offset + std::int64_t(kPageHeaderSize), lacing, segments)) break;
        const std::int64_t body = offset + std::int64_t(kPageHeaderSize + segments);
        // The stream's first packet starts at the page body, and only as many bytes as the magic
        // has are compared.
        const std::span<const std::uint8_t> first = file.Read(body, magic.size());
        if (first.size() == magic.size() && std::memcmp(first.data(), magic.data(), magic.size()) == 0) {
            return LoadLE32(header + 14);
        }
        std::int64_t bodySize = 0;
        for (std::size_t i = 0; i < segments; ++i) bodySize += lacing[i];
        offset = body + bodySize;
    }
    return std::nullopt;
}

}  // namespace

OggHeaderPackets ReadOggHeaderPackets(AudioFile& file, std::string_view magic, std::size_t count, std::size_t maxBytes) {
    OggHeaderPackets result;
    const std::optional<std::uint32_t> serial = StreamSerial(file, magic);
    if (!serial) return result;
    result.serial = *serial;
    OggPacket packet;
    std::int64_t offset = 0;
    for (int page = 0; page < kMaxHeaderPages && result.packets.size() < count; ++page) {
        std::uint8_t header[kPageHeaderSize];
        if (!file.ReadExact(offset, header, sizeof header) || !IsPageStart(header)) break;
        std::uint8_t lacing[255];
        const std::size_t segments = header[26];
        if (!file.ReadExact(offset + std::int64_t(kPageHeaderSize), lacing, segments)) break;
        std::int64_t body = offset + std::int64_t(kPageHeaderSize + segments);
        std::int64_t bodySize = 0;
        for (std::size_t i = 0; i < segments; ++i) bodySize += lacing[i];
        if (LoadLE32(header + 14) == result.serial) {
            for (std::size_t i = 0; i < segments && result.packets.size() < count; ++i) {
                // take is what still fits under maxBytes: with maxBytes 10 and 8 bytes kept, a
                // 255-byte segment adds only 2. Once the packet is full, take is 0 and the
                // segment's bytes are skipped.
                const std::size_t take = std::min<std::size_t>(lacing[i], maxBytes - std::min(maxBytes, packet.size()));
                const std::size_t before = packet.size();
                packet.resize(before + take);
                if (take > 0 && !file.ReadExact(body, packet.data() + before, take)) return result;
                // body advances by the whole segment even when less was read, so the next segment
                // is read from its true offset.
                body += lacing[i];
                // A lacing value below 255 ends the packet, while 255 means it goes on into the
                // next segment, possibly on a later page; this is why packet lives outside the
                // page loop.
                if (lacing[i] < 255) result.packets.push_back(std::exchange(packet, {}));
            }
        }
        offset += std::int64_t(kPageHeaderSize + segments) + bodySize;
    }
    return result;
}

std::optional<std::uint64_t> LastOggGranule(AudioFile& file, std::uint32_t serial) {
    const std::int64_t start = std::max<std::int64_t>(0, file.Size() - kLargestPage);
    const std::span<const std::uint8_t> tail = file.Read(start, std::size_t(file.Size() - start));
    // Scans backwards from the last offset where a full 27-byte header fits, so the first match is
    // the page nearest the end; a tail shorter than a header is not searched at all.
    for (std::size_t at = tail.size() < kPageHeaderSize ? 0 : tail.size() - kPageHeaderSize + 1; at-- > 0;) {
        const std::uint8_t* page = tail.data() + at;
        if (!IsPageStart(page) || LoadLE32(page + 14) != serial) continue;
        const std::uint64_t granule = LoadLE64(page + 6);
        // A matching page without a granule is passed over for an earlier one.
        if (granule != kNoGranule) return granule;
    }
    return std::nullopt;
}

}  // namespace velmora
