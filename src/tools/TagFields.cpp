/*
 * Gathers a file's six tag texts for the renamer. The ID3v1 tag fills them first. An ID3v2 tag
 * read from the same open file is then merged over them by MergeId3v2Tag under preferTag_. The
 * track is turned into two digits last.
 */
#include "tools/TagFields.h"

#include "audio/FileRecordReader.h"
#include "audio/Id3v1.h"
#include "audio/Id3v2.h"
#include "audio/TagTexts.h"

#include <memory>

namespace velmora {
namespace {

enum Text { kTitle, kArtist, kAlbum, kTrack, kYear, kComment };

}  // namespace

std::string TwoDigitTrack(int track) {
    if (track < 1 || track > 99) return {};
    // Pads single digits: 7 gives "07", 42 stays "42".
    return track < 10 ? "0" + std::to_string(track) : std::to_string(track);
}

RecordTextFields TagFieldReader::Read(const FileLocation& path, int maxLength, int defaultTrack) {
    RecordTextFields texts;
    const auto file = std::make_shared<AudioFile>(path);
    if (!file->IsOpen()) return texts;
    TID3v1Tag id3v1;
    // The tag is searched for over the whole file, from offset 0 to its size.
    id3v1.LoadFromStream(*file, 0, file->Size());
    if (id3v1.Exists()) {
        texts[kTitle] = CleanTagText(id3v1.Title(), maxLength);
        texts[kArtist] = CleanTagText(id3v1.Artist(), maxLength);
        texts[kAlbum] = CleanTagText(id3v1.Album(), maxLength);
        texts[kTrack] = id3v1.Track() > 0 ? std::to_string(id3v1.Track()) : std::string();
        texts[kYear] = CleanTagText(id3v1.Year(), maxLength);
        texts[kComment] = CleanTagText(id3v1.Comment(), maxLength);
    }
    Tid3v2tag id3v2;
    if (id3v2.LoadFromFile(file, path, 0) == 0) MergeId3v2Tag(id3v2, preferTag_, maxLength, texts, Id3v2TrackText::kWhole);
    // The track is parsed after the merge, so whichever tag won supplies it.
    const int track = TrackNumber(texts[kTrack]);
    // A track outside 1 to 99 falls back to defaultTrack. TwoDigitTrack empties that too when it
    // is out of range: "150" with defaultTrack 0 gives "".
    texts[kTrack] = TwoDigitTrack(track >= 1 && track <= 99 ? track : defaultTrack);
    return texts;
}

}  // namespace velmora
