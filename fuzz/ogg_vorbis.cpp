// Ogg Vorbis: any bytes read; durations and rates stay finite and in range, comment texts keep to
// 250 bytes.
#include "ScratchFile.h"
#include "audio/OggVorbis.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::TOggVorbis ogg;
    ogg.ReadFromFile(velmora::fuzz::WriteScratchFile(data, size, ".ogg"));
    const double duration = ogg.Duration();
    if (!std::isfinite(duration) || duration < 0 || ogg.BitRate() < 0) std::abort();
    if (!ogg.HasErrors() && (ogg.SampleRate() < 8000 || ogg.SampleRate() > 192000)) std::abort();
    for (const std::string* text : {&ogg.Title(), &ogg.Artist(), &ogg.Album(), &ogg.Date(), &ogg.Genre(),
                                    &ogg.Comment(), &ogg.Vendor()}) {
        if (text->size() > 250) std::abort();
    }
    return 0;
}
