#pragma once

// The six tag texts the file renamer shows and builds names from: title, artist, album, track,
// year and comment of a file's ID3v1 tag, merged with its ID3v2 tag as PreferTag says.

#include "audio/AudioFile.h"
#include "core/RecordCodec.h"

namespace velmora {

class TagFieldReader {
public:
    explicit TagFieldReader(int preferTag) : preferTag_(preferTag) {}

    // Texts cleaned with CleanTagText at maxLength (0: no limit). The track is two digits: the
    // tag's number when it is 1 to 99 ("3/12" counts as 3, "150" is not), else defaultTrack,
    // else empty.
    // A file that cannot be read gives six empty texts.
    RecordTextFields Read(const FileLocation& path, int maxLength, int defaultTrack);

private:
    int preferTag_;
};

// "01" to "99" for 1 to 99, else the empty text.
std::string TwoDigitTrack(int track);

}  // namespace velmora
