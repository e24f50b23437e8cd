#pragma once

// The tag editor's work on files: writing the chosen ID3v1 fields into a file, and removing its
// ID3v1 tag. Only the tag's 128 bytes at the end of the file ever change.

#include "audio/AudioFile.h"

#include <array>
#include <string>
#include <string_view>

namespace velmora {

// The editor's six fields in their order on screen.
enum TagEditorField { kTagTitle, kTagArtist, kTagAlbum, kTagTrack, kTagYear, kTagComment, kTagFieldCount };

struct TagFieldValues {
    std::array<bool, kTagFieldCount> enabled{};
    std::array<std::string, kTagFieldCount> texts;
};

// The track number a text writes: an optional sign and digits giving 1 to 99, else 0 (no track).
int TrackNumberOfText(std::string_view text);

enum class TagWriteResult { kDone, kMissing, kFailed };

// Loads the file's tag (none gives an empty one), sets the enabled fields, gives the owner write
// permission back and writes the tag, even when nothing changed; one open of the file does it all.
TagWriteResult SaveTagFields(const NativePath& path, const TagFieldValues& values);
// Removes the ID3v1 tag; kDone also for a file without one. A read-only file (no owner write
// permission) fails, as does a file whose tag is still there afterwards.
TagWriteResult RemoveTagFields(const NativePath& path);

}  // namespace velmora
