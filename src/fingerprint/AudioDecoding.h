#pragma once

// Decodes the audio of a file with FFmpeg's libraries to 16-bit mono samples at a rate of the
// caller's choice. FFmpeg reads only through the open file: it is never given a name, so no
// protocol prefix or path can make it read anything else, and the demuxers it may use are those
// of the formats the catalogue knows; a container that asks to open another file is refused.

#include "audio/AudioFile.h"
#include "audio/AudioFormats.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace velmora {

// Takes the next decoded samples; returns false when it needs no more.
using DecodedSamples = std::function<bool(std::span<const std::int16_t> samples)>;

struct DecodeResult {
    bool ok = false;
    std::string error;  // why nothing could be decoded, for a note to the user
};

// Decodes from the start of the stream until the file ends or `take` wants no more. Damaged
// frames are skipped as a player would skip them; it fails only when no sample comes out.
DecodeResult DecodeAudio(AudioFile& file, AudioFormat format, int rate, const DecodedSamples& take);

}  // namespace velmora
