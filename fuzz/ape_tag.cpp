// APEv2 tags: any bytes read; texts keep to 250 bytes; a huge item count or tag size never reads
// past the file.
#include "ScratchFile.h"
#include "audio/ApeTag.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::AudioFile file(velmora::fuzz::WriteScratchFile(data, size, ".ape"));
    velmora::TagTexts texts;
    velmora::ReadApeTag(file, texts);
    for (const std::string* text : {&texts.title, &texts.artist, &texts.album, &texts.year, &texts.comment}) {
        if (text->size() > velmora::kMaxTagTextBytes) std::abort();
    }
    return 0;
}
