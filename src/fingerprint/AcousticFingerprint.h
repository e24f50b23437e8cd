#pragma once

// The acoustic fingerprint of a file: Chromaprint's raw fingerprint of the first minute of its
// audio (the whole file when shorter), about eight 32-bit items a second. Chromaprint works on
// 11 025 Hz mono, so the audio is decoded straight to that and nothing more is decoded than the
// minute it needs.

#include "audio/AudioFile.h"
#include "audio/AudioFormats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

inline constexpr int kFingerprintRate = 11025;
inline constexpr int kFingerprintSeconds = 60;

struct AcousticFingerprint {
    bool ok = false;
    std::vector<std::uint32_t> items;  // empty for audio too short to fingerprint (about 3 s)
    std::string error;                 // why it failed: the decoder's reason
};

AcousticFingerprint TakeAcousticFingerprint(AudioFile& file, AudioFormat format);

}  // namespace velmora
