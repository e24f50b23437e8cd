#pragma once

// What the readers of today's formats (FLAC, Ogg Opus, MP4, WavPack) find in a file, in one
// shape for the scan. A read resets it first; Valid is set last, when the stream's header passed
// every check.

#include "audio/AudioFile.h"
#include "audio/TagTexts.h"

#include <cstdint>

namespace velmora {

struct AudioStreamInfo {
    bool valid = false;
    std::int64_t fileSize = 0;
    std::int64_t sampleRate = 0;  // Hz
    int channels = 0;
    int bitsPerSample = 0;        // 0 for a lossy stream
    std::uint64_t samples = 0;    // per channel; 0 when unknown
    double duration = 0;          // seconds
    std::int64_t streamStart = 0; // behind the ID3v2 tags in front of the stream
    TagTexts tags;
};

// Where the audio begins: behind the ID3v2 tags in front of it (0 when there is none).
std::int64_t SkipId3v2Tags(AudioFile& file);

}  // namespace velmora
