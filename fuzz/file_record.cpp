// File records: any bytes under any audio extension give a record or a skip; every text is
// clean UTF-8 without control characters.
#include "ScratchFile.h"
#include "audio/FileRecordReader.h"
#include "platform/Text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kExtensions[] = {".mp3", ".mpc", ".vqf", ".ogg", ".wav", ".ape"};
    if (size == 0) return 0;
    // The first byte picks the extension; the rest is the file.
    const QByteArray path = velmora::fuzz::WriteScratchFile(data + 1, size - 1, kExtensions[data[0] % 6]);
    static velmora::FileRecordReader reader({.preferTag = 2});
    const auto record = reader.Read(path);
    if (!record) std::abort();  // only valid files would be skipped, and all are wanted here
    for (const std::string& text : record->texts) {
        if (!velmora::IsValidUtf8(text)) std::abort();
        for (const char c : text) {
            if (static_cast<unsigned char>(c) < 32) std::abort();
        }
    }
    return 0;
}
