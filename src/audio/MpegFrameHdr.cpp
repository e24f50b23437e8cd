/*
 * Maps the bit fields of a 4-byte MPEG audio frame header to version, layer, bit rate, sample rate
 * and frame size through fixed tables. TMpegFrameHdr::Decode fills its fields from these
 * functions, and FindHeader scans memory for a sync pattern and leaves the decoder holding the
 * first header that decodes. Decode stores the raw bytes before checking them, so Layer,
 * PaddingSize and ChannelMode describe the last decoded header even when it proved invalid.
 */
#include "audio/MpegFrameHdr.h"

namespace velmora {
namespace {

constexpr int kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 Layer 1
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 Layer 2
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 Layer 3
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2, 2.5 Layer 1
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2, 2.5 Layers 2, 3
};

constexpr int kSampleRates[3][3] = {
    {44100, 48000, 32000},  // MPEG-1
    {22050, 24000, 16000},  // MPEG-2
    {11025, 12000, 8000},   // MPEG-2.5
};

bool HasSync(const std::array<std::uint8_t, 4>& bytes) { return bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0; }

}  // namespace

int MpegVersionFromId(int versionId) {
    constexpr int kVersions[4] = {3, 0, 2, 1};
    return kVersions[versionId & 3];
}

int MpegLayerFromField(int layerField) { return (layerField & 3) == 0 ? 0 : 4 - (layerField & 3); }

int MpegBitRateKbps(int version, int layer, int index) {
    if (version < 1 || version > 3 || layer < 1 || layer > 3 || index < 0 || index > 14) return -1;
    // MPEG-2 and 2.5 share rows 3 and 4. For example, version 2, layer 3, index 9 gives row 4 and
    // 80 kbit/s.
    const int row = version == 1 ? layer - 1 : (layer == 1 ? 3 : 4);
    return kBitRates[row][index];
}

int MpegSampleRate(int version, int index) {
    if (version < 1 || version > 3 || index < 0 || index > 2) return -1;
    return kSampleRates[version - 1][index];
}

int MpegFrameLength(int version, int layer, int bitRateBps, int sampleRate, int padding) {
    if (sampleRate <= 0 || bitRateBps < 0) return 0;
    const std::int64_t rate = bitRateBps;
    // Layer 1 counts 4-byte slots. For example, 128000 bps at 44100 Hz gives 34 slots after
    // integer division, 35 with padding, so 140 bytes.
    if (layer == 1) return int((12 * rate / sampleRate + padding) * 4);
    const int factor = (layer == 3 && version != 1) ? 72 : 144;
    // For example, MPEG-1 Layer 3 at 128000 bps and 44100 Hz gives 417 bytes plus padding.
    return int(factor * rate / sampleRate + padding);
}

int MpegSamplesPerFrame(int version, int layer) {
    if (layer == 1) return 384;
    return (layer == 3 && version != 1) ? 576 : 1152;
}

int MpegXingOffset(int version, int channelMode) {
    const bool mono = channelMode == kMpegSingleChannel;
    if (version == 1) return mono ? 21 : 36;
    return mono ? 13 : 21;
}

bool TMpegFrameHdr::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return false;
    for (std::size_t i = 0; i < 4; ++i) bytes_[i] = bytes[i];
    version_ = MpegVersionFromId(bytes_[1] >> 3);
    const int layer = Layer();
    bitRate_ = MpegBitRateKbps(version_, layer, bytes_[2] >> 4);
    sampleRate_ = MpegSampleRate(version_, (bytes_[2] >> 2) & 3);
    frameLength_ = MpegFrameLength(version_, layer, BitRateBps(), sampleRate_, Padding());
    // Index 0 (free format) still counts as valid, with bit rate 0 and frame length 0.
    valid_ = HasSync(bytes_) && version_ != 0 && layer != 0 && bitRate_ != -1 && sampleRate_ != -1;
    return valid_;
}

int TMpegFrameHdr::FindHeader(std::span<const std::uint8_t> buffer) {
    for (std::size_t i = 0; i + 4 <= buffer.size(); ++i) {
        // A sync candidate that fails Decode still overwrites the held fields. The loop bound
        // leaves at least 4 bytes for each subspan.
        if (buffer[i] == 0xFF && (buffer[i + 1] & 0xE0) == 0xE0 && Decode(buffer.subspan(i))) return int(i);
    }
    return -1;
}

int TMpegFrameHdr::Layer() const { return MpegLayerFromField(bytes_[1] >> 1); }

int TMpegFrameHdr::PaddingSize() const {
    if (!Padding()) return 0;
    // Matches the slot size in MpegFrameLength.
    return Layer() == 1 ? 4 : 1;
}

}  // namespace velmora
