#pragma once

// TWavPack: a WavPack file: the first block header (sample count, width, rate index, mono
// flag, DSD flag) with the channel count, custom rate and DSD rate shift of its metadata, and
// the APEv2 tag texts. A stream written without its length (to a pipe) is counted up to its
// last block. DSD audio is given at its 1-bit rate (2822400 Hz for DSD64), with 1 bit per sample.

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
    // The first sample behind the last complete block near the end of the file; 0 when none.
    static std::uint64_t SamplesUpToLastBlock(AudioFile& file);

    AudioStreamInfo info_;
    int version_ = 0;
    int dsdShift_ = 0;
};

}  // namespace velmora
