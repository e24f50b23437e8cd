// TOggOpus: any bytes read; see StreamInfoCheck.h for what must hold.
#include "ScratchFile.h"
#include "StreamInfoCheck.h"
#include "audio/OggOpus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::TOggOpus reader;
    reader.ReadFromFile(velmora::fuzz::WriteScratchFile(data, size, ".opus"));
    velmora::fuzz::CheckStreamInfo(reader.Info(), size);
    return 0;
}
