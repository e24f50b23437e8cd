#include "audio/Monkey.h"

#include "audio/ApeTag.h"
#include "audio/AudioStreamInfo.h"
#include "audio/ByteOrder.h"
#include "audio/Id3v1.h"

#include <cstring>

namespace velmora {

namespace {

constexpr int kFlag8Bit = 0x01;
constexpr int kFlagPeakLevel = 0x04;
constexpr int kFlag24Bit = 0x08;
constexpr int kFlagSeekElements = 0x10;
constexpr int kFlagNoWavHeader = 0x20;

}  // namespace

bool TMonkey::ReadFromFile(const FileLocation& path) {
    *this = TMonkey();
    AudioFile file(path);
    if (Read(file)) {
        ReadApeTag(file, tags_);
        return true;
    }
    *this = TMonkey();
    return false;
}

bool TMonkey::Read(AudioFile& file) {
    // The tag's texts are not used, but a file whose tag cannot be read is refused.
    if (!file.IsOpen() || !TID3v1().ReadFromFile(file)) return false;
    fileSize_ = file.Size();
    // Offsets in the headers count from the stream's start, behind any ID3v2 tags in front.
    streamStart_ = SkipId3v2Tags(file);
    const std::int64_t start = streamStart_;
    std::uint8_t header[40];
    if (!file.ReadExact(start, header, sizeof header)) return false;
    std::memcpy(identifier_, header, 4);
    version_ = LoadLE16(header + 4);
    if (IsCurrentLayout()) return ReadCurrentLayout(file, start, header);
    compressionLevel_ = LoadLE16(header + 6);
    formatFlags_ = LoadLE16(header + 8);
    channels_ = LoadLE16(header + 10);
    sampleRate_ = std::int32_t(LoadLE32(header + 12));
    headerBytes_ = LoadLE32(header + 16);
    terminatingBytes_ = LoadLE32(header + 20);
    totalFrames_ = LoadLE32(header + 24);
    finalFrameBlocks_ = LoadLE32(header + 28);
    peakLevel_ = (formatFlags_ & kFlagPeakLevel) ? LoadLE32(header + 32) : 0;
    seekElements_ = (formatFlags_ & kFlagSeekElements) ? LoadLE32(header + 36) : 0;
    if (!(formatFlags_ & kFlagNoWavHeader)) {
        const int optionalFields = ((formatFlags_ & kFlagPeakLevel) ? 4 : 0) +
                                   ((formatFlags_ & kFlagSeekElements) ? 4 : 0);
        std::uint8_t wavHeader[36];
        const std::int64_t offset = start + std::int64_t(headerBytes_) - 4 + optionalFields;
        if (!file.ReadExact(offset, wavHeader, sizeof wavHeader)) return false;
        dataSize_ = LoadLE32(wavHeader + 32);
    }
    return true;
}

// The descriptor: identifier, version, padding, then the sizes of the descriptor, the header,
// the seek table, the stored WAV header, the frame data (low and high words) and the
// terminating data. The header behind it: compression level, format flags, blocks per frame,
// final frame blocks, total frames, bits per sample, channels and sample rate.
bool TMonkey::ReadCurrentLayout(AudioFile& file, std::int64_t start, const std::uint8_t* descriptor) {
    const std::uint32_t descriptorBytes = LoadLE32(descriptor + 8);
    headerBytes_ = LoadLE32(descriptor + 12);
    terminatingBytes_ = LoadLE32(descriptor + 32);
    std::uint8_t header[24];
    if (!file.ReadExact(start + descriptorBytes, header, sizeof header)) return false;
    compressionLevel_ = LoadLE16(header);
    formatFlags_ = LoadLE16(header + 2);
    blocksPerFrame_ = LoadLE32(header + 4);
    finalFrameBlocks_ = LoadLE32(header + 8);
    totalFrames_ = LoadLE32(header + 12);
    bitsPerSample_ = LoadLE16(header + 16);
    channels_ = LoadLE16(header + 18);
    sampleRate_ = std::int32_t(LoadLE32(header + 20));
    return true;
}

bool TMonkey::IsCurrentLayout() const {
    return std::memcmp(identifier_, "MAC ", 4) == 0 && version_ >= kFirstCurrentVersion;
}

bool TMonkey::IsValid() const {
    return std::memcmp(identifier_, "MAC ", 4) == 0 && sampleRate_ >= 1 && channels_ != 0;
}

int TMonkey::BitsPerSample() const {
    if (!IsValid()) return 0;
    if (IsCurrentLayout()) return bitsPerSample_;
    if (formatFlags_ & kFlag24Bit) return 24;
    if (formatFlags_ & kFlag8Bit) return 8;
    return 16;
}

double TMonkey::Duration() const {
    if (!IsValid()) return 0;
    if (IsCurrentLayout()) {
        if (totalFrames_ == 0) return 0;
        return (double(totalFrames_ - 1) * blocksPerFrame_ + finalFrameBlocks_) / sampleRate_;
    }
    if (formatFlags_ & kFlagNoWavHeader) return 0;
    return double(dataSize_) * 8 / (double(sampleRate_) * BitsPerSample() * channels_);
}

}  // namespace velmora
