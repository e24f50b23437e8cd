/*
 * Reads an Ogg Opus file into an AudioStreamInfo. Read takes the OpusHead and OpusTags packets of
 * the Opus stream through ReadOggHeaderPackets, then the stream's last granule position through
 * LastOggGranule. ReadFromFile resets the object before reading, and again on failure, when it
 * keeps only the file size.
 */
#include "audio/OggOpus.h"

#include "audio/ByteOrder.h"
#include "audio/OggPages.h"

#include <cstring>

namespace velmora {

namespace {

constexpr std::int64_t kOpusRate = 48000;
constexpr std::size_t kHeadSize = 19;
constexpr std::size_t kTagsMagicSize = 8;
constexpr std::size_t kMaxTagBytes = 1 << 20;  // the texts come before any picture

}  // namespace

bool TOggOpus::ReadFromFile(const FileLocation& path) {
    *this = TOggOpus();
    AudioFile file(path);
    if (!file.IsOpen()) return false;
    info_.fileSize = file.Size();
    if (Read(file)) return true;
    // On failure every other property is cleared, but the caller still sees the size of the
    // rejected file.
    const std::int64_t size = info_.fileSize;
    *this = TOggOpus();
    info_.fileSize = size;
    return false;
}

bool TOggOpus::Read(AudioFile& file) {
    // Two packets are asked for, OpusHead and then OpusTags, and each is cut to 1 MiB.
    const OggHeaderPackets headers = ReadOggHeaderPackets(file, "OpusHead", 2, kMaxTagBytes);
    if (headers.packets.empty()) return false;
    const OggPacket& head = headers.packets[0];
    // Version 0.x only: a major version above 0 changes the layout.
    if (head.size() < kHeadSize || std::memcmp(head.data(), "OpusHead", 8) != 0 || head[8] > 15 || head[9] == 0) {
        return false;
    }
    info_.channels = head[9];
    preSkip_ = LoadLE16(head.data() + 10);
    inputSampleRate_ = LoadLE32(head.data() + 12);
    info_.sampleRate = kOpusRate;
    if (headers.packets.size() > 1) {
        const OggPacket& tags = headers.packets[1];
        if (tags.size() >= kTagsMagicSize && std::memcmp(tags.data(), "OpusTags", kTagsMagicSize) == 0) {
            ParseVorbisComments(std::span(tags).subspan(kTagsMagicSize), info_.tags);
        }
    }
    const auto granule = LastOggGranule(file, headers.serial);
    // Samples are the granule less the pre-skip, so granule 480312 with pre-skip 312 gives 480000
    // samples, 10 seconds at 48 kHz. A granule at or below the pre-skip, or none found, leaves 0
    // samples and a duration of 0.
    if (granule && *granule > std::uint64_t(preSkip_)) info_.samples = *granule - std::uint64_t(preSkip_);
    info_.duration = double(info_.samples) / kOpusRate;
    info_.valid = true;
    return true;
}

}  // namespace velmora
