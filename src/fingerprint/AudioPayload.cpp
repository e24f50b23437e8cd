/*
 * Computes the exact audio hash: it finds the bytes that carry audio in each container and feeds
 * them to a streaming 128-bit XXH3 hasher. ExactAudioHash picks a routine by format. FLAC uses its
 * stored MD5 when one is set, Ogg walks the pages and drops tag packets, MP4 hashes every mdat box
 * and WAV hashes the data chunk. Other formats, and FLAC or WAV files without their signature,
 * hash the bytes between the leading ID3v2 tags and the trailing APEv2 and ID3v1 tags. Every read
 * goes through the given AudioFile by offset.
 */
#include "fingerprint/AudioPayload.h"

#include "audio/AudioStreamInfo.h"
#include "audio/ByteOrder.h"
#include "audio/Id3v1.h"

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace velmora {
namespace {

// Read straight into a buffer of this size, which the allocator serves from its heap without
// fresh pages and the processor's cache holds while the hash reads it.
constexpr std::size_t kChunk = 64 * 1024;

// Wraps one XXH3 128-bit streaming state; the chunk buffer is made on the first AddRange and
// reused after that.
class PayloadHasher {
public:
    PayloadHasher() : state_(XXH3_createState(), &XXH3_freeState) { XXH3_128bits_reset(state_.get()); }

    void Add(std::span<const std::uint8_t> bytes) { XXH3_128bits_update(state_.get(), bytes.data(), bytes.size()); }
    // The file's bytes from `from` to `to`; false when the file ends or fails before `to`.
    bool AddRange(AudioFile& file, std::int64_t from, std::int64_t to) {
        // make_unique_for_overwrite leaves the buffer uninitialised, since each byte hashed from
        // it was just read into it.
        if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk);
        while (from < to) {
            const std::size_t length = std::size_t(std::min<std::int64_t>(to - from, kChunk));
            const std::size_t read = file.ReadInto(from, {buffer_.get(), length});
            // A short read only advances from; a read of nothing ends with false, so a truncated
            // range gives no hash.
            if (read == 0) return false;
            Add({buffer_.get(), read});
            from += std::int64_t(read);
        }
        return true;
    }
    AudioHash Finish() const {
        const XXH128_hash_t hash = XXH3_128bits_digest(state_.get());
        return {hash.low64, hash.high64};
    }

private:
    std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state_;
    std::unique_ptr<std::uint8_t[]> buffer_;
};

// Also false when fewer than length bytes could be read, as near the end of the file.
bool HasBytes(AudioFile& file, std::int64_t offset, const char* expected, std::size_t length) {
    const std::span<const std::uint8_t> bytes = file.Read(offset, length);
    return bytes.size() == length && std::memcmp(bytes.data(), expected, length) == 0;
}

// Where the APEv2 and ID3v1 tags at the end of the file begin (the file's size without them).
std::int64_t TrailingTagsStart(AudioFile& file, std::int64_t start) {
    constexpr std::int64_t kApeFooterSize = 32;
    constexpr std::uint32_t kApeHasHeader = 0x80000000u;
    std::int64_t end = file.Size();
    // Tags are stripped from the end round after round, in either order and any number, until a
    // round finds neither; end never goes below start.
    for (bool found = true; found;) {
        found = false;
        if (end - std::int64_t(kId3v1Size) >= start && HasBytes(file, end - std::int64_t(kId3v1Size), "TAG", 3)) {
            end -= std::int64_t(kId3v1Size);
            found = true;
        }
        std::array<std::uint8_t, kApeFooterSize> footer{};
        if (end - kApeFooterSize >= start && file.ReadExact(end - kApeFooterSize, footer.data(), footer.size()) &&
            std::memcmp(footer.data(), "APETAGEX", 8) == 0) {
            // The APE footer's size field at byte 12 counts the items and the footer. The flag at
            // byte 20 adds the 32-byte header when present. Example: end 5,000 and size 300 with
            // the flag set give 332, so end becomes 4,668.
            const std::int64_t size = std::int64_t(LoadLE32(footer.data() + 12)) +
                                      ((LoadLE32(footer.data() + 20) & kApeHasHeader) != 0 ? kApeFooterSize : 0);
            // A size smaller than a footer, or a tag that would reach back past start, is not
            // stripped and ends the loop.
            if (size >= kApeFooterSize && end - size >= start) {
                end -= size;
                found = true;
            }
        }
    }
    return end;
}

std::optional<AudioHash> HashBetweenTags(AudioFile& file, std::int64_t start) {
    PayloadHasher hasher;
    if (!hasher.AddRange(file, start, TrailingTagsStart(file, start))) return std::nullopt;
    return hasher.Finish();
}

std::optional<AudioHash> HashFlac(AudioFile& file) {
    const std::int64_t start = SkipId3v2Tags(file);
    // Without the fLaC marker the file is hashed as raw bytes between its tags.
    if (!HasBytes(file, start, "fLaC", 4)) return HashBetweenTags(file, start);
    constexpr std::uint8_t kStreamInfo = 0;
    constexpr std::size_t kMd5At = 18, kMd5Size = 16;
    std::int64_t at = start + 4;
    // Each metadata block header holds a last-block bit, a seven-bit type and a big-endian 24-bit
    // body length.
    for (bool last = false; !last;) {
        std::array<std::uint8_t, 4> header{};
        if (!file.ReadExact(at, header.data(), header.size())) return std::nullopt;
        last = (header[0] & 0x80) != 0;
        // Example: header bytes 0x84 0x00 0x01 0x10 mean the last block, of type 4, with 272 body
        // bytes, so the next read would be at at + 276.
        const std::int64_t length = std::int64_t(header[1]) << 16 | header[2] << 8 | header[3];
        if ((header[0] & 0x7F) == kStreamInfo) {
            std::array<std::uint8_t, kMd5Size> md5{};
            // The MD5 sits 18 bytes into the STREAMINFO body.
            if (!file.ReadExact(at + 4 + std::int64_t(kMd5At), md5.data(), md5.size())) return std::nullopt;
            // An all-zero MD5 means none was stored, and the walk goes on.
            if (std::any_of(md5.begin(), md5.end(), [](std::uint8_t byte) { return byte != 0; })) {
                // Apart from every hash of raw bytes.
                static constexpr std::uint8_t kDomain[] = {'F', 'L', 'A', 'C', ' ', 'M', 'D', '5'};
                PayloadHasher hasher;
                hasher.Add(kDomain);
                hasher.Add(md5);
                return hasher.Finish();
            }
        }
        at += 4 + length;
    }
    // With no MD5, the frames from the end of the last metadata block to the trailing tags are
    // hashed, so metadata edits leave the hash alone.
    return HashBetweenTags(file, at);
}

// The packets of every logical stream but those that carry tags (Vorbis and Opus comment
// packets, and the comment, picture and padding blocks among the header packets of Ogg FLAC).
class OggPacketHasher {
public:
    bool Hash(AudioFile& file) {
        std::int64_t offset = 0;
        while (offset < file.Size()) {
            // Reads the 27-byte fixed header and the largest lacing table at once; a short read
            // near the end still serves if it covers this page's table.
            const std::span<const std::uint8_t> header = file.Read(offset, kMaxHeader);
            // Hashing stops at the first byte that does not start a page; the pages read so far
            // still give a hash.
            if (header.size() < kFixedHeader || std::memcmp(header.data(), "OggS", 4) != 0) break;
            // Byte 26 holds the segment count and byte 14 the serial. No other page header field
            // (sequence, granule, checksum) is hashed, so renumbered pages keep the hash.
            const std::size_t segments = header[26];
            if (header.size() < kFixedHeader + segments) break;
            std::vector<std::uint8_t> lacing(header.begin() + kFixedHeader, header.begin() + std::ptrdiff_t(kFixedHeader + segments));
            Stream& stream = StreamOf(LoadLE32(header.data() + 14));
            std::int64_t at = offset + std::int64_t(kFixedHeader + segments);
            for (const std::uint8_t length : lacing) {
                const std::span<const std::uint8_t> segment = file.Read(at, length);
                // A truncated segment ends the walk with what was taken so far.
                if (segment.size() != length) return pages_ > 0;
                // A lacing value under 255 ends the packet; 255 means the packet goes on in the
                // next segment, possibly on the next page.
                Take(stream, segment, length < 255);
                at += length;
            }
            offset = at;
            ++pages_;
        }
        return pages_ > 0;
    }
    AudioHash Finish() const { return hasher_.Finish(); }

private:
    static constexpr std::size_t kFixedHeader = 27;
    static constexpr std::size_t kMaxHeader = kFixedHeader + 255;
    static constexpr std::size_t kHeadBytes = 8;  // enough to tell a packet's kind

    enum class Kind { kUnknown, kFlac, kOther };
    struct Stream {
        std::uint32_t serial = 0;
        Kind kind = Kind::kUnknown;
        bool flacAudioBegun = false;
        std::array<std::uint8_t, kHeadBytes> head{};
        std::size_t headLength = 0;
        bool decided = false;
        bool skipped = false;
    };

    // Streams are found by serial with a linear search; a new serial starts with kind unknown.
    Stream& StreamOf(std::uint32_t serial) {
        for (Stream& stream : streams_) {
            if (stream.serial == serial) return stream;
        }
        return streams_.emplace_back(Stream{serial});
    }

    // A packet's bytes wait until its first bytes tell whether it carries tags.
    void Take(Stream& stream, std::span<const std::uint8_t> bytes, bool packetEnds) {
        // Up to kHeadBytes head bytes are gathered across segments, and the packet is judged once
        // they are full or the packet ends sooner. The rest of this segment is then hashed at
        // once, or skipped.
        if (!stream.decided) {
            const std::size_t taken = std::min(bytes.size(), kHeadBytes - stream.headLength);
            std::copy_n(bytes.begin(), taken, stream.head.begin() + std::ptrdiff_t(stream.headLength));
            stream.headLength += taken;
            bytes = bytes.subspan(taken);
            if (stream.headLength == kHeadBytes || packetEnds) Decide(stream);
        }
        if (stream.decided && !stream.skipped) hasher_.Add(bytes);
        // Reset at each packet end so the stream's next packet is judged afresh; skipped is read
        // again only after a new decision.
        if (packetEnds) {
            stream.headLength = 0;
            stream.decided = false;
        }
    }

    void Decide(Stream& stream) {
        const std::span<const std::uint8_t> head(stream.head.data(), stream.headLength);
        const auto startsWith = [&](const char* text, std::size_t length) {
            return head.size() >= length && std::memcmp(head.data(), text, length) == 0;
        };
        // A stream's first packet fixes its kind: the Ogg FLAC mapping begins with 0x7F and
        // "FLAC".
        if (stream.kind == Kind::kUnknown) stream.kind = startsWith("\x7F" "FLAC", 5) ? Kind::kFlac : Kind::kOther;
        bool tags = startsWith("\x03vorbis", 7) || startsWith("OpusTags", 8);
        if (stream.kind == Kind::kFlac && !head.empty()) {
            constexpr std::uint8_t kPadding = 1, kComment = 4, kPicture = 6;
            // 0xFF begins a FLAC audio frame. From then on no packet of the stream counts as a
            // metadata block, while before it the low seven bits give the block type.
            if (head[0] == 0xFF) stream.flacAudioBegun = true;
            const std::uint8_t block = head[0] & 0x7F;
            tags = tags || (!stream.flacAudioBegun && (block == kPadding || block == kComment || block == kPicture));
        }
        stream.decided = true;
        stream.skipped = tags;
        // The head is hashed before the rest of its packet, so the packet's bytes reach the hash
        // in order.
        if (!tags) hasher_.Add(head);
    }

    PayloadHasher hasher_;
    std::vector<Stream> streams_;
    std::size_t pages_ = 0;
};

std::optional<AudioHash> HashOgg(AudioFile& file) {
    OggPacketHasher hasher;
    if (!hasher.Hash(file)) return std::nullopt;
    return hasher.Finish();
}

std::optional<AudioHash> HashMp4(AudioFile& file) {
    PayloadHasher hasher;
    bool found = false;
    // Only top-level boxes are walked; each header holds a 32-bit big-endian size and a four-byte
    // type.
    for (std::int64_t at = 0; at + 8 <= file.Size();) {
        std::array<std::uint8_t, 16> header{};
        if (!file.ReadExact(at, header.data(), 8)) break;
        std::int64_t size = LoadBE32(header.data());
        std::int64_t body = at + 8;
        // Size 1 means a 64-bit size follows the type and the body starts 16 bytes in; size 0
        // means the box runs to the end of the file.
        if (size == 1) {
            if (!file.ReadExact(at + 8, header.data() + 8, 8)) break;
            size = std::int64_t(std::uint64_t(LoadBE32(header.data() + 8)) << 32 | LoadBE32(header.data() + 12));
            body += 8;
        } else if (size == 0) {
            size = file.Size() - at;
        }
        // A size smaller than its own header ends the walk, as it would not advance.
        if (size < body - at) break;
        // A box that runs past the end is clamped, so the media data of a truncated file is hashed
        // up to the end.
        const std::int64_t end = std::min(at + size, file.Size());
        // Every mdat box is hashed, in file order.
        if (std::memcmp(header.data() + 4, "mdat", 4) == 0) {
            found = true;
            if (!hasher.AddRange(file, body, end)) return std::nullopt;
        }
        at = end;
    }
    if (!found) return std::nullopt;
    return hasher.Finish();
}

std::optional<AudioHash> HashWav(AudioFile& file) {
    // Without a RIFF or RF64 signature the file is hashed as raw bytes between its tags.
    if (!HasBytes(file, 0, "RIFF", 4) && !HasBytes(file, 0, "RF64", 4)) return HashBetweenTags(file, 0);
    constexpr std::uint32_t kSizeElsewhere = 0xFFFFFFFF;  // RF64 keeps it in its ds64 chunk
    // Chunks start at 12, after the RIFF id, the size and the form type.
    for (std::int64_t at = 12; at + 8 <= file.Size();) {
        std::array<std::uint8_t, 8> header{};
        if (!file.ReadExact(at, header.data(), header.size())) break;
        const std::uint32_t size = LoadLE32(header.data() + 4);
        const std::int64_t body = at + 8;
        if (std::memcmp(header.data(), "data", 4) == 0) {
            // The marker size runs the data to the end of the file; any other size is clamped to
            // the file.
            const std::int64_t end = size == kSizeElsewhere ? file.Size() : std::min(body + size, file.Size());
            PayloadHasher hasher;
            if (!hasher.AddRange(file, body, end)) return std::nullopt;
            return hasher.Finish();
        }
        // An odd chunk size is followed by a pad byte: a chunk at 12 with size 17 puts the next
        // one at 12 + 8 + 17 + 1 = 38.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<AudioHash> ExactAudioHash(AudioFile& file, AudioFormat format) {
    if (!file.IsOpen()) return std::nullopt;
    switch (format) {
        case AudioFormat::kFlac: return HashFlac(file);
        case AudioFormat::kOgg:
        case AudioFormat::kOpus: return HashOgg(file);
        case AudioFormat::kMp4: return HashMp4(file);
        case AudioFormat::kWav: return HashWav(file);
        // Other formats are hashed between the ID3v2 tags in front and the trailing tags.
        default: return HashBetweenTags(file, SkipId3v2Tags(file));
    }
}

}  // namespace velmora
