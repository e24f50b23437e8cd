/*
 * Decodes a file to mono 16-bit samples at the fingerprint rate and feeds at most a minute of them
 * to Chromaprint. Returning false from the sample callback stops the decoding once enough has been
 * fed. The raw fingerprint is then copied out and Chromaprint's buffer is released.
 */
#include "fingerprint/AcousticFingerprint.h"

#include "fingerprint/AudioDecoding.h"

#include <chromaprint.h>

#include <algorithm>
#include <memory>

namespace velmora {
namespace {

struct ContextDeleter {
    void operator()(ChromaprintContext* context) const { chromaprint_free(context); }
};

}  // namespace

AcousticFingerprint TakeAcousticFingerprint(AudioFile& file, AudioFormat format) {
    AcousticFingerprint result;
    const std::unique_ptr<ChromaprintContext, ContextDeleter> context(chromaprint_new(CHROMAPRINT_ALGORITHM_DEFAULT));
    // The audio fed is one channel (mono) at kFingerprintRate.
    if (!context || !chromaprint_start(context.get(), kFingerprintRate, 1)) {
        result.error = "the fingerprinter could not start";
        return result;
    }
    // This is the number of samples still wanted: 11025 * 60 = 661 500.
    std::int64_t wanted = std::int64_t(kFingerprintRate) * kFingerprintSeconds;
    const DecodeResult decoded =
        DecodeAudio(file, format, kFingerprintRate, [&](std::span<const std::int16_t> samples) {
            // The last chunk is cut to what is still wanted, so exactly a minute is fed even when
            // the chunk is longer.
            const auto count = std::min<std::int64_t>(wanted, std::int64_t(samples.size()));
            chromaprint_feed(context.get(), samples.data(), int(count));
            wanted -= count;
            // Returning false tells DecodeAudio to stop.
            return wanted > 0;
        });
    if (!decoded.ok) {
        result.error = decoded.error;
        return result;
    }
    std::uint32_t* items = nullptr;
    int size = 0;
    if (!chromaprint_finish(context.get()) || !chromaprint_get_raw_fingerprint(context.get(), &items, &size)) {
        result.error = "the fingerprinter failed";
        return result;
    }
    // A negative size is treated as empty. The items are copied before Chromaprint's buffer is
    // released.
    result.items.assign(items, items + std::max(size, 0));
    chromaprint_dealloc(items);
    result.ok = true;
    return result;
}

}  // namespace velmora
