#pragma once

// The tag editor's work on files: writing the chosen ID3v1 fields into a file, and removing its
// ID3v1 tag. Only the tag's 128 bytes at the end of the file ever change, and only in the files
// such a tag belongs to: MPEG audio and MPEGplus (IsId3v1FileName). Any other file (FLAC, Ogg,
// MP4, ...) would be damaged by 128 bytes behind its last block, and is left as it is.

#include "audio/AudioFile.h"
#include "core/MessageIds.h"

#include <QString>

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

enum class TagWriteResult { kDone, kMissing, kNotMpegFile, kFailed };

struct TagWriteOutcome {
    TagWriteResult result = TagWriteResult::kDone;
    int error = 0;  // for kFailed: an errno value or a refusal of the writer's rules (FileErrors.h)
};

// Loads the file's tag (none gives an empty one), sets the enabled fields, gives the owner write
// permission back and writes the tag, even when nothing changed; one open of the file does it all.
// A symbolic link is refused, and neither it nor its target changes.
TagWriteOutcome SaveTagFields(const FileLocation& path, const TagFieldValues& values);
// Removes the ID3v1 tag; kDone also for a file without one. A read-only file (no owner write
// permission) fails, as does a link or a file whose tag is still there afterwards.
TagWriteOutcome RemoveTagFields(const FileLocation& path);

// The message of an outcome that is not kDone: failure ("Can not write tag in the file", say), or
// "The file doesn't exist", with the path and the reason.
QString TagWriteFailureText(const TagWriteOutcome& outcome, Msg failure, const FileLocation& path);

// What a run did: "Tag written to 12 files" (Save) or "Tag removed from 12 files" (Remove).
QString TagsWrittenText(int files);
QString TagsRemovedText(int files);

}  // namespace velmora
