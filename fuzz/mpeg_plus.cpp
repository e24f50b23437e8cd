// MPEGplus headers: any bytes read to a result; a valid stream has a duration and a bit rate
// within the limits of its version; tag texts are UTF-8.
#include "ScratchFile.h"
#include "audio/MpegPlus.h"
#include "platform/Text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::TMPEGplus mpc;
    const int result = mpc.ReadFromFile(velmora::fuzz::WriteScratchFile(data, size, ".mpc"));
    if (result != 0 && result != -1) std::abort();
    if (mpc.IsValid()) {
        const bool version7 = mpc.StreamVersion() == 7;
        if (mpc.Duration() <= 0 || mpc.BitRate() < (version7 ? 32 : 10) || mpc.BitRate() > (version7 ? 320 : 500)) {
            std::abort();
        }
    } else if (mpc.FileLength() != 0) {
        std::abort();
    }
    for (const std::string* text : {&mpc.Title(), &mpc.Artist(), &mpc.Album(), &mpc.Comment(), &mpc.Year()}) {
        // ID3v1 fields hold at most 30 characters, APEv2 items at most 250 bytes.
        if (!velmora::IsValidUtf8(*text) || text->size() > 250) std::abort();
    }
    return 0;
}
