#pragma once

// TOggOpus: an Ogg Opus file: the OpusHead packet (channels, pre-skip), the OpusTags comments,
// and the duration from the last granule position less the pre-skip, at 48 kHz.

#include "audio/AudioStreamInfo.h"

namespace velmora {

class TOggOpus {
public:
    // The info's valid flag.
    bool ReadFromFile(const FileLocation& path);
    const AudioStreamInfo& Info() const { return info_; }
    int PreSkip() const { return preSkip_; }
    std::uint32_t InputSampleRate() const { return inputSampleRate_; }

private:
    bool Read(AudioFile& file);

    AudioStreamInfo info_;
    int preSkip_ = 0;
    std::uint32_t inputSampleRate_ = 0;
};

}  // namespace velmora
