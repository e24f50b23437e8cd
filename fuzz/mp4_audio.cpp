// TMp4Audio: any bytes read; see StreamInfoCheck.h for what must hold.
#include "ScratchFile.h"
#include "StreamInfoCheck.h"
#include "audio/Mp4Audio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::TMp4Audio reader;
    reader.ReadFromFile(velmora::fuzz::WriteScratchFile(data, size, ".m4a"));
    velmora::fuzz::CheckStreamInfo(reader.Info(), size);
    return 0;
}
