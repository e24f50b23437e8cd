#include "audio/WavFile.h"

#include "audio/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {
constexpr std::size_t kHeaderSize = 44;
}

bool TWAVfile::ReadFromFile(const FileLocation& path) {
    *this = TWAVfile();
    AudioFile file(path);
    std::uint8_t header[kHeaderSize];
    if (!file.ReadExact(0, header, kHeaderSize)) return false;
    const int channels = LoadLE16(header + 22);
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0 ||
        std::memcmp(header + 12, "fmt ", 4) != 0 || (channels != 1 && channels != 2)) {
        return true;
    }
    valid_ = true;
    channels_ = channels;
    sampleRate_ = LoadLE32(header + 24);
    bitsPerSample_ = header[34];
    // A header may claim more than the file holds; the audio behind it cannot.
    fileSize_ = std::min(std::int64_t(LoadLE32(header + 4)) + 8, file.Size());
    return true;
}

double TWAVfile::Duration() const {
    if (!valid_ || sampleRate_ == 0 || bitsPerSample_ == 0) return 0;
    // A RIFF size below the header's own length would give a negative time; there is no audio.
    const std::int64_t audioBytes = fileSize_ > std::int64_t(kHeaderSize) ? fileSize_ - std::int64_t(kHeaderSize) : 0;
    return double(audioBytes) * 8 / (double(sampleRate_) * bitsPerSample_ * channels_);
}

}  // namespace velmora
