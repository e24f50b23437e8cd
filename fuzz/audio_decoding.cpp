// Decoding for fingerprints: any bytes under any audio extension give a fingerprint or a reason,
// and an exact audio hash or none; the fingerprint's items are the few a minute of audio makes.
// Seeded from the corpora of every audio reader (audio_decoding.from).
#include "ScratchFile.h"
#include "fingerprint/AcousticFingerprint.h"
#include "fingerprint/AudioPayload.h"

#include <cstring>

#include <cstdlib>

namespace {

// The extension the file's first bytes suggest, so that the readers' seeds reach their decoders.
const char* ExtensionOf(const std::uint8_t* data, std::size_t size) {
    const auto startsWith = [&](const char* magic, std::size_t length, std::size_t at = 0) {
        return size >= at + length && std::memcmp(data + at, magic, length) == 0;
    };
    if (startsWith("OggS", 4)) return ".ogg";
    if (startsWith("fLaC", 4)) return ".flac";
    if (startsWith("RIFF", 4) || startsWith("RF64", 4)) return ".wav";
    if (startsWith("MAC ", 4)) return ".ape";
    if (startsWith("MP+", 3) || startsWith("MPCK", 4)) return ".mpc";
    if (startsWith("wvpk", 4)) return ".wv";
    if (startsWith("TWIN", 4)) return ".vqf";
    if (startsWith("ftyp", 4, 4)) return ".m4a";
    return ".mp3";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* extension = ExtensionOf(data, size);
    const QByteArray path = velmora::fuzz::WriteScratchFile(data, size, extension);
    const velmora::AudioFormat format = velmora::AudioFormatOfName(path.toStdString());
    velmora::AudioFile file(path);
    velmora::ExactAudioHash(file, format);
    const velmora::AcousticFingerprint fingerprint = velmora::TakeAcousticFingerprint(file, format);
    if (fingerprint.ok == !fingerprint.error.empty()) std::abort();
    // About eight items a second, of at most a minute.
    if (fingerprint.items.size() > 8u * velmora::kFingerprintSeconds + 16) std::abort();
    return 0;
}
