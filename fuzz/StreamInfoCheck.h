#pragma once

// The promises every reader of today's formats keeps on any input: nothing but the file size
// survives a refused file, and an accepted one has a rate, channels and a finite duration.

#include "audio/AudioStreamInfo.h"

#include <cmath>
#include <cstdlib>

namespace velmora::fuzz {

inline void CheckStreamInfo(const AudioStreamInfo& info, std::size_t size) {
    if (info.fileSize != std::int64_t(size) && info.fileSize != 0) std::abort();
    if (!std::isfinite(info.duration) || info.duration < 0) std::abort();
    if (info.valid && info.sampleRate <= 0) std::abort();
    if (!info.valid && (info.sampleRate != 0 || info.channels != 0 || !info.tags.IsEmpty())) std::abort();
    for (const std::string* text : {&info.tags.title, &info.tags.artist, &info.tags.album, &info.tags.year,
                                    &info.tags.comment}) {
        if (text->size() > kMaxTagTextBytes) std::abort();
    }
}

}  // namespace velmora::fuzz
