/*
 * Reads an Ogg Vorbis file by one of two routes. When the identification packet sits at byte 28,
 * right after a single-segment first page, TakeIdentification reads it there and ReadComments
 * finds the comment packet within the first 250 bytes and reads it straight from the file.
 * ReadSamples then takes the granule of a page found in windows near the end. Otherwise
 * ReadMultiplexed takes both header packets of the Vorbis stream through ReadOggHeaderPackets and
 * the granule through LastOggGranule. Duration, BitRate and HasErrors work from the stored fields
 * on each call.
 */
#include "audio/OggVorbis.h"

#include "audio/ByteOrder.h"
#include "audio/OggPages.h"
#include "audio/TagTexts.h"
#include "platform/RoundHalfEven.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace velmora {

namespace {

constexpr std::int64_t kIdentificationOffset = 28;  // behind a first page with one segment
constexpr std::size_t kIdentificationSize = 30;
constexpr std::size_t kCommentSearchBytes = 250;

// Windows of 250 bytes stepping back 240 bytes from the end, each searched at offsets 0..240.
constexpr int kPageWindows = 50;
constexpr std::int64_t kWindowStep = 240;
constexpr std::int64_t kWindowBytes = 250;
// 50 windows 240 bytes apart plus the 10-byte offset make 12010 bytes, so the tail is read once
// and every window lies inside it.
constexpr std::int64_t kSearchedTail = kPageWindows * kWindowStep + 10;

constexpr std::size_t kMaxCommentPacketBytes = 1 << 20;  // the texts come before any picture

// The lengths are given explicitly because each text begins with a packet type byte ahead of the
// word vorbis.
constexpr std::string_view kIdentificationPacket("\x01vorbis", 7);
constexpr std::string_view kCommentPacket("\x03vorbis", 7);

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

bool TOggVorbis::ReadFromFile(const FileLocation& path) {
    *this = TOggVorbis();
    AudioFile file(path);
    std::uint8_t block[kIdentificationSize];
    if (!file.ReadExact(kIdentificationOffset, block, kIdentificationSize)) return false;
    // Any other first page goes the multiplexed way, and ReadFromFile returns true even when no
    // Vorbis stream is found there, leaving valid_ false.
    if (AsText({block, kIdentificationPacket.size()}) != kIdentificationPacket) {
        ReadMultiplexed(file);
        return true;
    }
    TakeIdentification(block);
    fileSize_ = file.Size();
    ReadComments(file);
    ReadSamples(file);
    return true;
}

void TOggVorbis::TakeIdentification(const std::uint8_t* block) {
    valid_ = true;
    // Only 1 or 2 channels are kept; any other count becomes 0, which HasErrors reports.
    channels_ = (block[11] == 1 || block[11] == 2) ? block[11] : 0;
    const std::uint32_t rate = LoadLE32(block + 12);
    sampleRate_ = (rate >= 8000 && rate <= 192000) ? rate : 0;
    // The nominal bit rate is stored in bit/s, so 128000 becomes 128 kbit/s, and it is kept only
    // from 16 to 350.
    const std::uint32_t nominal = LoadLE32(block + 20) / 1000;
    nominalBitRate_ = (nominal >= 16 && nominal <= 350) ? int(nominal) : 0;
}

void TOggVorbis::ReadMultiplexed(AudioFile& file) {
    const OggHeaderPackets headers = ReadOggHeaderPackets(file, kIdentificationPacket, 2, kMaxCommentPacketBytes);
    if (headers.packets.empty() || headers.packets[0].size() < kIdentificationSize) return;
    TakeIdentification(headers.packets[0].data());
    fileSize_ = file.Size();
    if (headers.packets.size() > 1 && AsText(headers.packets[1]).starts_with(kCommentPacket)) {
        ReadCommentPacket(std::span(headers.packets[1]).subspan(kCommentPacket.size()));
    }
    // The 64-bit granule is cut to its low 32 bits to fit samples_.
    if (const auto granule = LastOggGranule(file, headers.serial)) samples_ = std::uint32_t(*granule);
}

void TOggVorbis::ReadCommentPacket(std::span<const std::uint8_t> packet) {
    // The next length-prefixed text, or false when it runs past the packet.
    const auto next = [&](std::string_view& text) {
        // The length is compared against the bytes left after the 4-byte prefix rather than having
        // 4 added to it, so a huge length cannot wrap the sum.
        if (packet.size() < 4 || LoadLE32(packet.data()) > packet.size() - 4) return false;
        text = AsText(packet.subspan(4, LoadLE32(packet.data())));
        packet = packet.subspan(4 + text.size());
        return true;
    };
    std::string_view text;
    // The first text is the vendor, handed to TakeComment like the rest; without four more bytes
    // for the count, nothing further is read.
    if (!next(text) || packet.size() < 4) return;
    TakeComment(CutUtf8Bytes(text, kMaxTagTextBytes));
    std::uint32_t count = LoadLE32(packet.data());
    packet = packet.subspan(4);
    for (; count > 0 && next(text); --count) TakeComment(CutUtf8Bytes(text, kMaxTagTextBytes));
}

void TOggVorbis::ReadComments(AudioFile& file) {
    // The comment packet is looked for only within the first 250 bytes, so when it starts later no
    // comments are read.
    const std::string_view start = AsText(file.Read(0, kCommentSearchBytes));
    const std::size_t found = start.find(kCommentPacket);
    if (found == std::string_view::npos) return;
    std::int64_t offset = std::int64_t(found + kCommentPacket.size());
    // Reads one length-prefixed text and hands its first 250 bytes on; false on a read error.
    const auto readText = [&]() {
        std::uint8_t length[4];
        if (!file.ReadExact(offset, length, 4)) return false;
        const std::uint32_t size = LoadLE32(length);
        // One byte more than is used shows whether the cut would split a character.
        const std::size_t used = std::min<std::size_t>(size, kMaxTagTextBytes + 1);
        const auto bytes = file.Read(offset + 4, used);
        // A read shorter than the used part of the text, up to 250 bytes, ends the reading; a
        // missing 251st byte at the file's end is allowed.
        if (bytes.size() < std::min<std::size_t>(size, kMaxTagTextBytes)) return false;
        TakeComment(CutUtf8Bytes(AsText(bytes), kMaxTagTextBytes));
        // The offset moves over the full stored length, not just the bytes read, so the rest of a
        // long text is skipped.
        offset += 4 + std::int64_t(size);
        return true;
    };
    if (!readText()) return;
    std::uint8_t countBytes[4];
    if (!file.ReadExact(offset, countBytes, 4)) return;
    offset += 4;
    // The loop body is empty: readText does the work, and a failed read ends the loop early.
    for (std::uint32_t count = LoadLE32(countBytes); count > 0 && readText(); --count) {
    }
}

void TOggVorbis::TakeComment(std::string_view text) {
    const std::size_t equals = text.find('=');
    // A text without '=' is taken as the vendor string; names are compared in lower case, and
    // unknown names are ignored.
    if (equals == std::string_view::npos) {
        vendor_.assign(text);
        return;
    }
    const std::string name = AsciiLowerCopy(text.substr(0, equals));
    const std::string_view value = text.substr(equals + 1);
    if (name == "title") title_.assign(value);
    else if (name == "artist") artist_.assign(value);
    else if (name == "album") album_.assign(value);
    else if (name == "tracknumber") track_ = TrackNumber(value);
    else if (name == "date") date_.assign(value);
    else if (name == "genre") genre_.assign(value);
    else if (name == "comment") comment_.assign(value);
}

void TOggVorbis::ReadSamples(AudioFile& file) {
    const std::int64_t tailStart = std::max<std::int64_t>(0, fileSize_ - kSearchedTail);
    const std::span<const std::uint8_t> tail = file.Read(tailStart, std::size_t(fileSize_ - tailStart));
    // A short read of the tail leaves samples_ at 0.
    if (std::int64_t(tail.size()) != fileSize_ - tailStart) return;
    for (int window = 1; window <= kPageWindows; ++window) {
        // Window n starts n*240+10 bytes before the end, so window 1 starts 250 bytes before the
        // end and covers the last 250 bytes exactly.
        const std::int64_t windowStart = fileSize_ - window * kWindowStep - 10;
        if (windowStart < 0) return;  // the window would begin before the file
        const std::string_view bytes = AsText(tail.subspan(std::size_t(windowStart - tailStart), kWindowBytes));
        const std::size_t page = bytes.find("OggS");
        // Only the first "OggS" in a window counts. Keeping matches to offsets 0..240 makes
        // windows 240 bytes apart cover each position once, and it keeps the granule bytes at
        // page+6 inside the window.
        if (page != std::string_view::npos && page <= std::size_t(kWindowStep)) {
            // Only the low 32 bits of the page's granule position are read.
            samples_ = LoadLE32(tail.data() + (windowStart - tailStart) + page + 6);
            return;
        }
    }
}

double TOggVorbis::Duration() const {
    // With a sample count, the duration is samples over rate: 441000 samples at 44100 Hz give 10
    // s.
    if (samples_ != 0) return sampleRate_ == 0 ? 0 : double(samples_) / sampleRate_;
    if (nominalBitRate_ == 0 || channels_ == 0) return 0;
    // Without one, the duration is estimated from size, nominal bit rate and channels: 1,600,000
    // bytes at 128 kbit/s stereo give 1600000*2/(128*2*125) = 100 s.
    return double(fileSize_) * 2 / (double(nominalBitRate_) * channels_ * 125);
}

std::int64_t TOggVorbis::BitRate() const {
    const double duration = Duration();
    // Bytes over seconds times 125 give kbit/s, so 1,600,000 bytes in 100 s give 128.
    return duration > 0 ? RoundHalfEven(double(fileSize_) / (duration * 125)) : 0;
}

bool TOggVorbis::HasErrors() const {
    // A duration under 0.1 s counts as an error, and so does a bit rate that rounds to 0.
    return channels_ == 0 || sampleRate_ == 0 || Duration() < 0.1 || BitRate() == 0;
}

}  // namespace velmora
