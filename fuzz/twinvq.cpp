// TwinVQ: any bytes read; the duration stays finite and texts keep to 250 bytes.
#include "ScratchFile.h"
#include "audio/TwinVQ.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::TTwinVQ vqf;
    if (vqf.ReadFromFile(velmora::fuzz::WriteScratchFile(data, size, ".vqf")) != (size >= 40)) std::abort();
    if (!std::isfinite(vqf.Duration()) || vqf.Duration() < 0) std::abort();
    for (const std::string* text : {&vqf.Title(), &vqf.Comment(), &vqf.Author(), &vqf.Copyright(), &vqf.OriginalFile()}) {
        if (text->size() > 250) std::abort();
    }
    return 0;
}
