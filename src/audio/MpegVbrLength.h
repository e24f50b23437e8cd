#pragma once

// The playing time of a variable-bit-rate MPEG audio stream from the frame count of its Xing or
// VBRI header, shared by both MPEG analysers. Headers lie: a count that the stream's bytes cannot
// hold is no count, and the playing time at 160 kbit/s stands in for it.

#include <cstdint>

namespace velmora {

struct MpegVbrLength {
    std::int64_t seconds = 0;  // whole seconds, rounded half to even in exact arithmetic
    std::uint32_t frames = 0;  // the header's count, or the estimate's; 0 when there is none
};

// streamBytes: the bytes from the first frame to the end of the audio; fileBytes: the bytes the
// estimate is taken over. A count is trusted when each frame would be at least as long as one at
// the lowest bit rate of the version and layer and, one frame aside, at most as long as one at
// the highest.
MpegVbrLength MpegVbrLengthOf(int version, int layer, int sampleRate, std::uint32_t frameCount,
                              std::int64_t streamBytes, std::int64_t fileBytes);

}  // namespace velmora
