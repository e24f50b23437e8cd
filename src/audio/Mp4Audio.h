#pragma once

// TMp4Audio: the audio of an MP4 / M4A file: the atom tree of the moov atom (found by walking
// the top-level atom headers, so a moov behind the media data costs one seek), the first sound
// track's mdhd duration and stsd sample entry (AAC or ALAC), and the iTunes-style ilst texts.
// Every atom size is checked against its parent; 64-bit sizes and sizes of 0 (to the parent's
// end) are understood.

#include "audio/AudioStreamInfo.h"

#include <span>

namespace velmora {

class TMp4Audio {
public:
    enum class Codec { kNone, kAac, kAlac };

    // The info's valid flag: a sound track with a known codec, rate and channel count was found.
    bool ReadFromFile(const FileLocation& path);
    const AudioStreamInfo& Info() const { return info_; }
    Codec AudioCodec() const { return codec_; }
    std::int64_t AverageBitRate() const { return averageBitRate_; }  // bit/s, as the stream declares it; 0 when not

private:
    bool Read(AudioFile& file);
    void ReadMovie(std::span<const std::uint8_t> moov);
    void ReadTrack(std::span<const std::uint8_t> trak);
    void ReadSampleEntry(std::span<const std::uint8_t> stsd);
    void ReadItems(std::span<const std::uint8_t> udta);

    AudioStreamInfo info_;
    Codec codec_ = Codec::kNone;
    std::int64_t averageBitRate_ = 0;
    std::int64_t trackTimescale_ = 0;
    std::uint64_t trackDuration_ = 0;
};

}  // namespace velmora
