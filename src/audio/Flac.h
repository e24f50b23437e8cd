#pragma once

// TFlac: a FLAC file, native (behind any ID3v2 tags) or in Ogg: STREAMINFO for the rate,
// channels, sample width and sample count, the Vorbis comment block for the tag texts.

#include "audio/AudioStreamInfo.h"

#include <span>

namespace velmora {

// The rate, channels, sample width and sample count of a STREAMINFO block's body; false when it
// is too short.
bool ReadFlacStreamInfo(std::span<const std::uint8_t> body, AudioStreamInfo& info);

class TFlac {
public:
    // The info's valid flag: a STREAMINFO block with a sample rate was found.
    bool ReadFromFile(const FileLocation& path);
    // The same for a file already open.
    bool Read(AudioFile& file);
    const AudioStreamInfo& Info() const { return info_; }

private:
    void ReadNative(AudioFile& file, std::int64_t start);
    void ReadOgg(AudioFile& file);
    // Takes a metadata block by its type; false when a STREAMINFO block is too short.
    bool TakeBlock(int type, std::span<const std::uint8_t> body);

    AudioStreamInfo info_;
    bool hasStreamInfo_ = false;
};

}  // namespace velmora
