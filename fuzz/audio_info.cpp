// Second-opinion MPEG analyser: any bytes, as a whole file or as a region of one, end in a
// verdict without a crash.
#include "ScratchFile.h"
#include "audio/AudioInfo.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray path = velmora::fuzz::WriteScratchFile(data, size, ".mp3");
    velmora::TAudioInfo info;
    info.ReadFromFile(path);
    if (info.FileSize() != std::int64_t(size) || info.DurationMs() < 0) std::abort();
    if (size > 0) {
        velmora::AudioFile file(path);
        info.AnalyseStream(file, data[0] % 16, std::int64_t(size) - 3);
    }
    return 0;
}
