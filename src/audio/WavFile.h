#pragma once

// TWAVfile: a RIFF WAVE file with the canonical 44-byte header (PCM audio behind it).

#include "audio/AudioFile.h"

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
    std::int64_t FileSize() const { return fileSize_; }  // RIFF chunk size + 8, at most the file's size
    // Seconds of audio behind the 44-byte header; 0 when not valid or a rate or width is 0.
    double Duration() const;

private:
    bool valid_ = false;
    int channels_ = 0;
    std::uint32_t sampleRate_ = 0;
    int bitsPerSample_ = 0;
    std::int64_t fileSize_ = 0;
};

}  // namespace velmora
