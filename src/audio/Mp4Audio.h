#pragma once

// TMp4Audio: the audio of an MP4 / M4A file: the atom tree of the moov atom (found by walking
// the top-level atom headers, so a moov behind the media data costs one seek), the first sound
// track's mdhd duration and stsd sample entry, and the iTunes-style ilst texts whatever the codec.
// The codecs: AAC (the output rate of HE-AAC from its AudioSpecificConfig), ALAC, FLAC, Opus,
// AC-3, E-AC-3 (channels from their configuration boxes) and MPEG audio (version, layer and
// mode from its first frame). Every atom size is checked against its parent; 64-bit sizes and
// sizes of 0 (to the parent's end) are understood.

#include "audio/AudioStreamInfo.h"
#include "audio/MpegFrameHdr.h"

#include <span>

namespace velmora {

class TMp4Audio {
public:
    enum class Codec { kNone, kAac, kAlac, kFlac, kOpus, kAc3, kEac3, kMpegAudio };

    // The info's valid flag: a sound track with a known codec, rate and channel count was found.
    bool ReadFromFile(const FileLocation& path);
    const AudioStreamInfo& Info() const { return info_; }
    Codec AudioCodec() const { return codec_; }
    std::int64_t AverageBitRate() const { return averageBitRate_; }  // bit/s, as the stream declares it; 0 when not
    // MPEG audio: the header of the first frame; not valid when it could not be read.
    const TMpegFrameHdr& FirstMpegFrame() const { return mpegFrame_; }

private:
    bool Read(AudioFile& file);
    void ReadMovie(std::span<const std::uint8_t> moov);
    void ReadTrack(std::span<const std::uint8_t> trak);
    void ReadSampleEntry(std::span<const std::uint8_t> stsd);
    // The codec of a sample entry, its rate and channels taken from the configuration it holds.
    Codec ReadCodecConfig(const std::uint8_t* type, std::span<const std::uint8_t> children);
    void ReadFirstMpegFrame(AudioFile& file);
    void ReadItems(std::span<const std::uint8_t> udta);

    AudioStreamInfo info_;
    Codec codec_ = Codec::kNone;
    std::int64_t averageBitRate_ = 0;
    std::int64_t trackTimescale_ = 0;
    std::uint64_t trackDuration_ = 0;
    std::int64_t firstChunkOffset_ = 0;
    TMpegFrameHdr mpegFrame_;
};

}  // namespace velmora
