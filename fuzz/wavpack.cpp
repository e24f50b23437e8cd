// TWavPack: any bytes read; see StreamInfoCheck.h for what must hold.
#include "ScratchFile.h"
#include "StreamInfoCheck.h"
#include "audio/WavPack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::TWavPack reader;
    reader.ReadFromFile(velmora::fuzz::WriteScratchFile(data, size, ".wv"));
    velmora::fuzz::CheckStreamInfo(reader.Info(), size);
    return 0;
}
