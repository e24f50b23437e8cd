#include "audio/AudioStreamInfo.h"

#include "audio/Id3v2Loader.h"

namespace velmora {

std::int64_t SkipId3v2Tags(AudioFile& file) {
    std::int64_t start = 0;
    std::uint8_t header[kId3v2HeaderSize];
    // Each tag is at least its header long, so the walk ends within the file.
    while (file.ReadExact(start, header, sizeof header) && IsId3v2Header(std::span(header))) {
        start += std::int64_t(Id3v2TagLength(std::span(header)));
    }
    return start;
}

}  // namespace velmora
