#pragma once

// The exact audio hash: a 128-bit hash of the bytes that carry a file's audio, without any tag,
// so that a copy under another name or with other tags has the same hash:
//
//   - MPEG audio, Musepack, Monkey's Audio, WavPack, TwinVQ: the bytes between the ID3v2 tags in
//     front and the APEv2 and ID3v1 tags at the end;
//   - FLAC: the MD5 of the decoded samples that STREAMINFO carries (the same for every
//     compression level), or its frames when the encoder left the MD5 out;
//   - Ogg (Vorbis, Opus, FLAC): the packets of every stream but the comment packets, so that
//     tags that grow and move the pages leave the hash as it was;
//   - MP4: the media data (mdat); WAV: the data chunk.

#include "audio/AudioFile.h"
#include "audio/AudioFormats.h"

#include <cstdint>
#include <optional>

namespace velmora {

struct AudioHash {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const AudioHash&) const = default;
};

// None when the file holds no audio where its format puts it (a read fails, or an MP4 without
// media data, a WAV without a data chunk).
std::optional<AudioHash> ExactAudioHash(AudioFile& file, AudioFormat format);

}  // namespace velmora
