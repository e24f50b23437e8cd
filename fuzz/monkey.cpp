// Monkey's Audio: any bytes read; a failed read leaves nothing set; durations stay finite.
#include "ScratchFile.h"
#include "audio/Monkey.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::TMonkey mac;
    const bool read = mac.ReadFromFile(velmora::fuzz::WriteScratchFile(data, size, ".ape"));
    if (!read && (mac.FileSize() != 0 || mac.IsValid())) std::abort();
    if (!std::isfinite(mac.Duration()) || mac.Duration() < 0) std::abort();
    if (!mac.IsValid() && mac.BitsPerSample() != 0) std::abort();
    return 0;
}
