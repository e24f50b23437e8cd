/*
 * Carries out the tag editor's file work. SaveTagFields and RemoveTagFields first check that the
 * path is there and has an ID3v1 file name. They then hand the file to RewriteId3v1Block or
 * RemoveId3v1Block and turn the errno-style result into a TagWriteOutcome. TagWriteFailureText and
 * the two count texts turn outcomes into messages for the user.
 */
#include "tools/TagBatch.h"

#include "audio/AudioFormats.h"
#include "audio/Id3v1.h"
#include "core/FileErrorText.h"
#include "core/Messages.h"
#include "platform/BytesView.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>

namespace velmora {
namespace {

// A link counts as there, also when it leads nowhere: it is refused as a link.
bool Exists(const FileLocation& path) {
    // Stats the entry relative to the location's folder handle; AT_SYMLINK_NOFOLLOW looks at the
    // entry itself, not at what it points to.
    struct stat status {};
    return ::fstatat(path.AtFolder(), path.AtName(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

int TrackNumberOfText(std::string_view text) {
    // std::from_chars does not accept a leading '+', so one is stripped here: "+7" becomes "7" and
    // gives 7. A lone "+" or a second sign ("++7") is refused on the next line.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return 0;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Trailing characters refuse the whole text, so "3/12" gives 0 here. An overflowing value sets
    // result_out_of_range and also gives 0. "-5" parses but fails the range test below.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return number >= 1 && number <= 99 ? number : 0;
}

TagWriteOutcome SaveTagFields(const FileLocation& path, const TagFieldValues& values) {
    // Checked before the name, so a file that is gone reports kMissing rather than kNotMpegFile.
    if (!Exists(path)) return {TagWriteResult::kMissing};
    if (!IsId3v1FileName(BytesView(path.Name()))) return {TagWriteResult::kNotMpegFile};
    const int error = RewriteId3v1Block(path, kId3v1Size, IfReadOnly::kMakeWritable, [&](std::span<const std::uint8_t> last) {
        TID3v1Tag tag;
        tag.Load(last);
        // The track first: it decides whether the comment has 28 or 30 characters.
        if (values.enabled[kTagTrack]) tag.SetTrack(TrackNumberOfText(values.texts[kTagTrack]));
        constexpr std::pair<TagEditorField, TID3v1Tag::Field> kOrder[] = {
            {kTagTitle, TID3v1Tag::kTitle}, {kTagArtist, TID3v1Tag::kArtist}, {kTagAlbum, TID3v1Tag::kAlbum},
            {kTagComment, TID3v1Tag::kComment}, {kTagYear, TID3v1Tag::kYear}};
        for (const auto& [field, kind] : kOrder) {
            if (values.enabled[field]) tag.SetField(kind, values.texts[field]);
        }
        return tag.Save();
    });
    if (error == 0) return {};
    // ENOENT from the rewrite means the file went away after the Exists check, so it is reported
    // as missing; the errno is kept either way.
    return {error == ENOENT ? TagWriteResult::kMissing : TagWriteResult::kFailed, error};
}

TagWriteOutcome RemoveTagFields(const FileLocation& path) {
    if (!Exists(path)) return {TagWriteResult::kMissing};
    if (!IsId3v1FileName(BytesView(path.Name()))) return {TagWriteResult::kNotMpegFile};
    // Any non-zero errno from the removal becomes kFailed carrying that errno.
    if (const int error = RemoveId3v1Block(path, kId3v1Size)) return {TagWriteResult::kFailed, error};
    TID3v1Tag tag;
    // The tag is read back to confirm the removal; a failed read counts as EIO.
    if (!tag.LoadFromFile(path)) return {TagWriteResult::kFailed, EIO};
    // A tag still found after removal is kFailed with error 0.
    return tag.Exists() ? TagWriteOutcome{TagWriteResult::kFailed} : TagWriteOutcome{};
}

QString TagWriteFailureText(const TagWriteOutcome& outcome, Msg failure, const FileLocation& path) {
    switch (outcome.result) {
    // A missing file needs no reason, so error 0 is passed.
    case TagWriteResult::kMissing: return FileFailureText(Msg::FileDoesNotExist, path.ToString(), 0);
    case TagWriteResult::kNotMpegFile:
        return MessageText(failure) + QStringLiteral(": ") + path.ToString() + QStringLiteral(" (") +
               MessageText(Msg::Id3v1OnlyInMpegFiles) + u')';
    case TagWriteResult::kDone:
    // kDone and kFailed leave the switch and get the generic message with outcome.error.
    case TagWriteResult::kFailed: break;
    }
    return FileFailureText(failure, path.ToString(), outcome.error);
}

QString TagsWrittenText(int files) {
    // One file gets its own singular message; otherwise the count fills the plural text, e.g. 12
    // gives "... 12 files".
    return files == 1 ? MessageText(Msg::TagWrittenToOneFile) : MessageText(Msg::TagWrittenToFiles).arg(files);
}

QString TagsRemovedText(int files) {
    return files == 1 ? MessageText(Msg::TagRemovedFromOneFile) : MessageText(Msg::TagRemovedFromFiles).arg(files);
}

}  // namespace velmora
