// WAV headers: any bytes read; the duration is never negative, infinite or NaN. A file of 44
// bytes or more is read unless an ID3v2 tag in front leaves fewer behind it.
#include "ScratchFile.h"
#include "audio/WavFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::TWAVfile wav;
    const bool read = wav.ReadFromFile(velmora::fuzz::WriteScratchFile(data, size, ".wav"));
    const bool tagInFront = size >= 3 && std::memcmp(data, "ID3", 3) == 0;
    if (read ? size < 44 : size >= 44 && !tagInFront) std::abort();
    const double duration = wav.Duration();
    if (!std::isfinite(duration) || duration < 0) std::abort();
    if (wav.Valid() && wav.Channels() != 1 && wav.Channels() != 2) std::abort();
    return 0;
}
