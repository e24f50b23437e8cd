#pragma once

// TMonkey: a Monkey's Audio file. Versions before 3.98 have the older layout (fixed fields at
// offset 0, optional peak level and seek element count, then the stored WAV header); from 3.98
// on a descriptor comes first and names where the header with the sample counts lies. Either
// may stand behind ID3v2 tags. The texts of an APEv2 tag are read with either.

#include "audio/AudioFile.h"
#include "audio/TagTexts.h"

#include <cstdint>

namespace velmora {

class TMonkey {
public:
    // False when the file cannot be read (shorter than an ID3v1 tag, or a header read fails);
    // every property is then reset.
    bool ReadFromFile(const FileLocation& path);

    bool IsValid() const;
    int BitsPerSample() const;  // 0 when not valid
    double Duration() const;    // seconds; 0 when not valid or without a stored WAV header

    std::int64_t FileSize() const { return fileSize_; }
    const char* Identifier() const { return identifier_; }
    int Version() const { return version_; }
    int CompressionLevel() const { return compressionLevel_; }
    int FormatFlags() const { return formatFlags_; }
    int Channels() const { return channels_; }
    std::int32_t SampleRate() const { return sampleRate_; }
    std::uint32_t HeaderBytes() const { return headerBytes_; }
    std::uint32_t TerminatingBytes() const { return terminatingBytes_; }
    std::uint32_t TotalFrames() const { return totalFrames_; }
    std::uint32_t FinalFrameBlocks() const { return finalFrameBlocks_; }
    std::uint32_t PeakLevel() const { return peakLevel_; }
    std::uint32_t SeekElements() const { return seekElements_; }
    std::uint32_t DataSize() const { return dataSize_; }
    std::uint32_t BlocksPerFrame() const { return blocksPerFrame_; }  // 3.98 and later only
    bool IsCurrentLayout() const;
    const TagTexts& Tags() const { return tags_; }
    std::int64_t StreamStart() const { return streamStart_; }  // behind the ID3v2 tags in front

    static constexpr int kFirstCurrentVersion = 3980;

private:
    bool Read(AudioFile& file);
    bool ReadCurrentLayout(AudioFile& file, std::int64_t start, const std::uint8_t* descriptor);

    std::int64_t fileSize_ = 0;
    std::int64_t streamStart_ = 0;
    char identifier_[5] = {};
    int version_ = 0;
    int compressionLevel_ = 0;
    int formatFlags_ = 0;
    int channels_ = 0;
    std::int32_t sampleRate_ = 0;
    std::uint32_t headerBytes_ = 0;
    std::uint32_t terminatingBytes_ = 0;
    std::uint32_t totalFrames_ = 0;
    std::uint32_t finalFrameBlocks_ = 0;
    std::uint32_t peakLevel_ = 0;
    std::uint32_t seekElements_ = 0;
    std::uint32_t dataSize_ = 0;
    std::uint32_t blocksPerFrame_ = 0;
    int bitsPerSample_ = 0;  // stored from 3.98 on
    TagTexts tags_;
};

}  // namespace velmora
