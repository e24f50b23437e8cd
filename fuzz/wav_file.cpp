// WAV headers: any bytes read; the duration is never negative, infinite or NaN.
#include "ScratchFile.h"
#include "audio/WavFile.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::TWAVfile wav;
    if (wav.ReadFromFile(velmora::fuzz::WriteScratchFile(data, size, ".wav")) != (size >= 44)) std::abort();
    const double duration = wav.Duration();
    if (!std::isfinite(duration) || duration < 0) std::abort();
    if (wav.Valid() && wav.Channels() != 1 && wav.Channels() != 2) std::abort();
    return 0;
}
