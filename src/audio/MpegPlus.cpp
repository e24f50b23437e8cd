#include "audio/MpegPlus.h"

#include "audio/ByteOrder.h"
#include "audio/Id3v1.h"
#include "platform/RoundHalfEven.h"
#include "platform/Text.h"

#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

constexpr std::int64_t kLargestWithoutStream = 100;
constexpr int kSampleRate = 44100;
constexpr std::uint64_t kSamplesPerFrame = 1152;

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

// Whole seconds of a frame count, truncated.
std::int64_t FramesToSeconds(std::uint64_t frames) {
    return std::int64_t(frames * kSamplesPerFrame / kSampleRate);
}

// Version 7 streams begin "MP+" and the version byte; 0x17 is version 7.1, read as 7.
bool IsVersion7Signature(const std::uint8_t* first) {
    return std::memcmp(first, "MP+", 3) == 0 && (first[3] == 0x07 || first[3] == 0x17);
}

}  // namespace

void TMPEGplus::ResetKeepingName() {
    NativePath name = fileName_;
    *this = TMPEGplus();
    fileName_ = std::move(name);
}

int TMPEGplus::ReadFromFile(const NativePath& path) {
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
    std::uint8_t first[4];
    if (!file.ReadExact(0, first, 4)) return false;
    return IsVersion7Signature(first) ? ReadVersion7(file) : ReadOlderVersion(file, first);
}

bool TMPEGplus::ReadVersion7(AudioFile& file) {
    streamVersion_ = 7;
    std::uint8_t fields[8];
    if (!file.ReadExact(4, fields, 8)) return false;
    duration_ = FramesToSeconds(LoadLE32(fields));
    if (duration_ == 0 || !TakeBitRate(32, 320)) return false;
    stereoMode_ = (fields[7] & 0x7F) >= 0x40 ? 2 : 1;
    profile_ = ProfileFromByte(fields[6]);
    return true;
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
    if (!file.ReadExact(4, frameField, 4)) return false;
    const std::uint32_t frames = LoadLE32(frameField);
    duration_ = FramesToSeconds(streamVersion_ == 4 ? frames >> 16 : frames);
    if (duration_ == 0 && bitRate_ > 0) duration_ = RoundHalfEven(double(fileLength_) / (bitRate_ * 125.0));
    return duration_ != 0 && TakeBitRate(10, 500);
}

// The average bit rate over the whole file; false when it lies outside low..high kbit/s.
bool TMPEGplus::TakeBitRate(int low, int high) {
    const std::int64_t rate = RoundHalfEven(double(fileLength_) / (double(duration_) * 125));
    if (rate < low || rate > high) return false;
    bitRate_ = int(rate);
    return true;
}

void TMPEGplus::ReadTag(AudioFile& file) {
    TID3v1Tag tag;
    tag.LoadFromStream(file, 0, file.Size());
    if (!tag.Exists()) return;
    hasTag_ = true;
    title_ = TagText(tag.Title(), 30);
    artist_ = TagText(tag.Artist(), 30);
    album_ = TagText(tag.Album(), 30);
    year_ = TagText(tag.Year(), 4);
    comment_ = TagText(tag.Comment(), 30);
    track_ = tag.Track();
}

}  // namespace velmora
