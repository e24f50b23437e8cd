#pragma once

// TWAVfile: a RIFF WAVE file, or its 64-bit form RF64 whose sizes stand in a ds64 chunk, behind
// any ID3v2 tags: the format chunk, the audio data chunk, the texts of a LIST INFO chunk, and
// where an "id3 " chunk holds an ID3v2 tag.

#include "audio/AudioFile.h"
#include "audio/TagTexts.h"

#include <cstdint>

namespace velmora {

class TWAVfile {
public:
    // False when fewer than 44 header bytes could be read; the properties are reset first.
    bool ReadFromFile(const FileLocation& path);

    bool Valid() const { return valid_; }
    int Channels() const { return channels_; }
    std::uint32_t SampleRate() const { return sampleRate_; }  // Hz, the header's whole 32-bit rate
    int BitsPerSample() const { return bitsPerSample_; }
    std::int64_t FileSize() const { return fileSize_; }  // up to the RIFF chunk's end, at most the file's size
    // Seconds of audio in the data chunk (behind the 44-byte header when there is none); 0 when
    // not valid or a rate or width is 0.
    double Duration() const;
    // The texts of the LIST INFO chunk, as stored.
    const TagTexts& Tags() const { return tags_; }
    // Where the ID3v2 tag of an "id3 " chunk begins; 0 when there is none.
    std::int64_t Id3ChunkOffset() const { return id3ChunkOffset_; }
    std::int64_t StreamStart() const { return streamStart_; }  // behind the ID3v2 tags in front

private:
    // Reads the chunks behind "WAVE" of the RIFF form at start; false when no format chunk is found.
    bool ReadChunks(AudioFile& file, std::int64_t start, bool rf64);
    void ReadInfo(std::span<const std::uint8_t> list);

    bool valid_ = false;
    int channels_ = 0;
    std::uint32_t sampleRate_ = 0;
    int bitsPerSample_ = 0;
    std::int64_t fileSize_ = 0;
    std::int64_t streamStart_ = 0;
    std::int64_t dataOffset_ = -1;  // -1 when no data chunk was found
    std::uint64_t dataSize_ = 0;    // 0 when unknown (written to a pipe): to the RIFF chunk's end
    TagTexts tags_;
    std::int64_t id3ChunkOffset_ = 0;
};

}  // namespace velmora
