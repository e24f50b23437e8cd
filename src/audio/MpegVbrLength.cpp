/*
 * Turns the frame count from a Xing or VBRI header into whole seconds of playing time. StreamHolds
 * checks that the count fits the stream's bytes, between the shortest and the longest possible
 * frame. When it does, the count gives the time directly. Otherwise MpegVbrLengthOf falls back to
 * a fixed-rate estimate over fileBytes.
 */
#include "audio/MpegVbrLength.h"

#include "audio/MpegFrameHdr.h"
#include "platform/RoundHalfEven.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int kEstimateKbps = 160;
constexpr int kLowestBitRateIndex = 1;
constexpr int kHighestBitRateIndex = 14;

bool StreamHolds(int version, int layer, int sampleRate, std::uint32_t frames, std::int64_t streamBytes) {
    const auto frameLength = [&](int bitRateIndex, int padding) {
        return MpegFrameLength(version, layer, MpegBitRateKbps(version, layer, bitRateIndex) * 1000, sampleRate, padding);
    };
    // The shortest frame is the lowest bit rate without padding and the longest is the highest bit
    // rate with padding; a shortest length of 0 or less rejects any count.
    const int shortest = frameLength(kLowestBitRateIndex, 0);
    const int longest = frameLength(kHighestBitRateIndex, 1);
    return shortest > 0 && std::int64_t(frames) * shortest <= streamBytes &&
           streamBytes <= (std::int64_t(frames) + 1) * longest;
}

}  // namespace

MpegVbrLength MpegVbrLengthOf(int version, int layer, int sampleRate, std::uint32_t frameCount,
                              std::int64_t streamBytes, std::int64_t fileBytes) {
    // A rate of 0 or below yields 0 seconds and 0 frames, which also keeps the divisions below
    // from dividing by zero.
    if (sampleRate <= 0) return {};
    const std::int64_t samplesPerFrame = MpegSamplesPerFrame(version, layer);
    if (frameCount > 0 && StreamHolds(version, layer, sampleRate, frameCount, streamBytes)) {
        return {RoundHalfEven(samplesPerFrame * frameCount, sampleRate), frameCount};
    }
    // 160 kbit/s is 20000 bytes a second (160 * 125), so 4,000,000 bytes give 200 seconds; the
    // frame count is then worked back from those seconds, and a negative file size counts as 0.
    const std::int64_t seconds = RoundHalfEven(std::max<std::int64_t>(fileBytes, 0), kEstimateKbps * 125);
    return {seconds, std::uint32_t(seconds * sampleRate / samplesPerFrame)};
}

}  // namespace velmora
