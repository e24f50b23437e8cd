#include "audio/MpegPlus.h"

#include "audio/ApeTag.h"
#include "audio/AudioStreamInfo.h"
#include "audio/ByteOrder.h"
#include "audio/Id3v1.h"
#include "platform/RoundHalfEven.h"
#include "platform/Text.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

constexpr std::int64_t kLargestWithoutStream = 100;
constexpr int kSampleRate = 44100;
constexpr std::uint64_t kSamplesPerFrame = 1152;
constexpr int kMaxVersion8Packets = 64;
constexpr std::int64_t kVersion8Rates[4] = {44100, 48000, 37800, 32000};

int ProfileFromByte(std::uint8_t byte) {
    switch (byte) {
    case 0x80: return 1;
    case 0x90: return 2;
    case 0xA0: return 3;
    case 0xB0: return 4;
    case 0xC0: return 5;
    default: return 0;
    }
}

std::string TagText(std::string_view text, std::size_t maxCharacters) {
    return std::string(Utf8Left(TrimBlanksAndControls(text), maxCharacters));
}

// An APEv2 text, UTF-8 by definition; bytes that are not are read as Windows-1252.
std::string ApeText(const std::string& text) { return std::string(TrimBlanksAndControls(Decode8BitText(text))); }

// Whole seconds of a frame count, truncated.
std::int64_t FramesToSeconds(std::uint64_t frames) {
    return std::int64_t(frames * kSamplesPerFrame / kSampleRate);
}

// Version 7 streams begin "MP+" and the version byte; 0x17 is version 7.1, read as 7.
bool IsVersion7Signature(const std::uint8_t* first) {
    return std::memcmp(first, "MP+", 3) == 0 && (first[3] == 0x07 || first[3] == 0x17);
}

// The profile of a version 8 stream, stored in eighths on the scale of the version 7 profile
// field (8 Thumb .. 12 Insane), as 1 Thumb .. 5 Insane; 0 outside.
int ProfileFromQuality(double quality) {
    const std::int64_t profile = RoundHalfEven(quality) - 7;
    return profile >= 1 && profile <= 5 ? int(profile) : 0;
}

// A variable-length number of version 8 (seven bits a byte, most significant first); at moves
// past it. False when the bytes end first or the number needs more than 57 bits.
bool ReadVarNumber(std::span<const std::uint8_t> bytes, std::size_t& at, std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 8 && at < bytes.size(); ++i) {
        const std::uint8_t byte = bytes[at++];
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

}  // namespace

void TMPEGplus::ResetKeepingName() {
    FileLocation name = fileName_;
    *this = TMPEGplus();
    fileName_ = std::move(name);
}

int TMPEGplus::ReadFromFile(const FileLocation& path) {
    fileName_ = path;
    ResetKeepingName();
    AudioFile file(path);
    if (!file.IsOpen()) return file.OpenError() == ENOENT ? -1 : file.OpenError();
    if (file.Size() <= kLargestWithoutStream) return 0;
    if (!ReadStream(file)) {
        ResetKeepingName();
        return -1;
    }
    ReadTag(file);
    return 0;
}

bool TMPEGplus::ReadStream(AudioFile& file) {
    fileLength_ = file.Size();
    sampleRate_ = kSampleRate;
    streamStart_ = SkipId3v2Tags(file);
    std::uint8_t first[4];
    if (!file.ReadExact(streamStart_, first, 4)) return false;
    if (std::memcmp(first, "MPCK", 4) == 0) return ReadVersion8(file);
    return IsVersion7Signature(first) ? ReadVersion7(file) : ReadOlderVersion(file, first);
}

bool TMPEGplus::ReadVersion7(AudioFile& file) {
    streamVersion_ = 7;
    std::uint8_t fields[8];
    if (!file.ReadExact(streamStart_ + 4, fields, 8)) return false;
    duration_ = FramesToSeconds(LoadLE32(fields));
    if (duration_ == 0 || !TakeBitRate(32, 320)) return false;
    stereoMode_ = (fields[7] & 0x7F) >= 0x40 ? 2 : 1;
    profile_ = ProfileFromByte(fields[6]);
    return true;
}

// Packets of a two-letter key and a variable-length size that counts the key and itself. The
// stream header comes before the first audio packet; the encoder information, when there is
// one, beside it.
bool TMPEGplus::ReadVersion8(AudioFile& file) {
    streamVersion_ = 8;
    std::int64_t offset = streamStart_ + 4;
    for (int packet = 0; packet < kMaxVersion8Packets; ++packet) {
        const std::span<const std::uint8_t> head = file.Read(offset, 64);
        std::size_t at = 2;
        std::uint64_t size = 0;
        if (head.size() < 3 || !ReadVarNumber(head, at, size) || size < at || size > std::uint64_t(fileLength_ - offset)) break;
        const std::span<const std::uint8_t> body = head.subspan(at, std::size_t(std::min<std::uint64_t>(size, head.size())) - at);
        if (std::memcmp(head.data(), "SH", 2) == 0) TakeStreamHeader(body);
        else if (std::memcmp(head.data(), "EI", 2) == 0 && !body.empty()) profile_ = ProfileFromQuality((body[0] >> 1) / 8.0);
        else if (std::memcmp(head.data(), "AP", 2) == 0 || std::memcmp(head.data(), "SE", 2) == 0) break;
        offset += std::int64_t(size);
    }
    return duration_ != 0 && TakeBitRate(10, 500);
}

// CRC, version, sample count, leading silence, then the rate index over the band count and the
// channel count less one over the mid/side flag.
void TMPEGplus::TakeStreamHeader(std::span<const std::uint8_t> body) {
    std::size_t at = 5;
    std::uint64_t samples = 0;
    std::uint64_t silence = 0;
    if (body.size() < at || body[4] != 8 || !ReadVarNumber(body, at, samples) || !ReadVarNumber(body, at, silence) ||
        body.size() - at < 2) {
        return;
    }
    sampleRate_ = int(kVersion8Rates[body[at] >> 5 & 0x03]);
    const int channels = (body[at + 1] >> 4) + 1;
    const bool midSide = body[at + 1] & 0x08;
    stereoMode_ = channels == 1 ? 4 : channels > 2 ? 0 : midSide ? 2 : 1;
    const std::uint64_t played = samples > silence ? samples - silence : 0;
    duration_ = RoundHalfEven(double(played) / sampleRate_);
}

bool TMPEGplus::ReadOlderVersion(AudioFile& file, const std::uint8_t* first) {
    switch ((first[1] & 0x1F) >> 3) {
    case 0: streamVersion_ = 4; break;
    case 1: streamVersion_ = 5; break;
    case 2: streamVersion_ = 6; break;
    default: return false;
    }
    stereoMode_ = (first[2] & 0x7F) != 0 ? 2 : 1;
    bitRate_ = first[3] * 2;
    std::uint8_t frameField[4];
    if (!file.ReadExact(streamStart_ + 4, frameField, 4)) return false;
    const std::uint32_t frames = LoadLE32(frameField);
    duration_ = FramesToSeconds(streamVersion_ == 4 ? frames >> 16 : frames);
    if (duration_ == 0 && bitRate_ > 0) duration_ = RoundHalfEven(double(StreamBytes()) / (bitRate_ * 125.0));
    return duration_ != 0 && TakeBitRate(10, 500);
}

// The average bit rate over the whole file; false when it lies outside low..high kbit/s.
bool TMPEGplus::TakeBitRate(int low, int high) {
    const std::int64_t rate = RoundHalfEven(double(StreamBytes()) / (double(duration_) * 125));
    if (rate < low || rate > high) return false;
    bitRate_ = int(rate);
    return true;
}

void TMPEGplus::ReadTag(AudioFile& file) {
    TID3v1Tag tag;
    tag.LoadFromStream(file, 0, file.Size());
    if (!tag.Exists()) {
        TagTexts texts;
        if (!ReadApeTag(file, texts)) return;
        hasTag_ = true;
        title_ = ApeText(texts.title);
        artist_ = ApeText(texts.artist);
        album_ = ApeText(texts.album);
        year_ = ApeText(texts.year);
        comment_ = ApeText(texts.comment);
        track_ = texts.track;
        return;
    }
    hasTag_ = true;
    title_ = TagText(tag.Title(), 30);
    artist_ = TagText(tag.Artist(), 30);
    album_ = TagText(tag.Album(), 30);
    year_ = TagText(tag.Year(), 4);
    comment_ = TagText(tag.Comment(), 30);
    track_ = tag.Track();
}

}  // namespace velmora
