#pragma once

// TWavPack: a WavPack file: the first block header (sample count, width, rate index, mono
// flag) with the channel count and custom rate of its metadata, and the APEv2 tag texts.

#include "audio/AudioStreamInfo.h"

namespace velmora {

class TWavPack {
public:
    // The info's valid flag: a block header with a known rate was found near the start.
    bool ReadFromFile(const FileLocation& path);
    const AudioStreamInfo& Info() const { return info_; }
    int Version() const { return version_; }

private:
    bool Read(AudioFile& file);
    void ReadMetadata(std::span<const std::uint8_t> block);

    AudioStreamInfo info_;
    int version_ = 0;
};

}  // namespace velmora
