#pragma once

// The MPEG audio frame header (ISO/IEC 11172-3 and 13818-3): the tables both MPEG analysers
// share, and TMpegFrameHdr, a small decoder of one 4-byte header with a sync search over memory.
//
// Versions are numbered 1 (MPEG-1), 2 (MPEG-2) and 3 (MPEG-2.5); 0 is the reserved version id.

#include <array>
#include <cstdint>
#include <span>

namespace velmora {

// Version from the 2-bit version id: 0 gives 3 (MPEG-2.5), 1 gives 0 (reserved), 2 gives 2, 3 gives 1.
int MpegVersionFromId(int versionId);
// Layer from the 2-bit layer field: 3 gives 1, 2 gives 2, 1 gives 3, 0 gives 0 (reserved).
int MpegLayerFromField(int layerField);
// kbit/s for bit-rate index 0..14 (0 is free format); -1 for index 15 or an invalid version or layer.
int MpegBitRateKbps(int version, int layer, int index);
// Hz for sample-rate index 0..2; -1 for index 3 or an invalid version.
int MpegSampleRate(int version, int index);
// Bytes of a frame; 0 when the sample rate is not positive or the bit rate negative.
int MpegFrameLength(int version, int layer, int bitRateBps, int sampleRate, int padding);
// 384 for Layer 1, 576 for Layer 3 of MPEG-2 and 2.5, 1152 otherwise.
int MpegSamplesPerFrame(int version, int layer);
// Offset of a Xing header from the start of its frame: after the side information.
int MpegXingOffset(int version, int channelMode);

inline constexpr int kMpegSingleChannel = 3;

class TMpegFrameHdr {
public:
    // False with fewer than 4 bytes (the previous header stays); otherwise decodes the first 4.
    bool Decode(std::span<const std::uint8_t> bytes);
    // Offset of the first decodable header with a sync pattern, or -1; the decoder then holds it.
    int FindHeader(std::span<const std::uint8_t> buffer);
    // Keeps the decoded fields but no longer counts the header as valid (a frame that the stream
    // did not confirm).
    void Invalidate() { valid_ = false; }

    bool IsValid() const { return valid_; }
    int Version() const { return version_; }
    int BitRate() const { return bitRate_; }  // kbit/s; -1 when invalid
    int SampleRate() const { return sampleRate_; }  // Hz; -1 when invalid
    int FrameLength() const { return frameLength_; }
    int Layer() const;
    int PaddingSize() const;
    int ChannelMode() const { return bytes_[3] >> 6; }
    int BitRateBps() const { return bitRate_ * 1000; }

private:
    bool Padding() const { return (bytes_[2] >> 1) & 1; }

    std::array<std::uint8_t, 4> bytes_{};
    bool valid_ = false;
    int version_ = 0;
    int bitRate_ = 0;
    int sampleRate_ = 0;
    int frameLength_ = 0;
};

}  // namespace velmora
