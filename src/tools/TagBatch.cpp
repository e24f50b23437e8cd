#include "tools/TagBatch.h"

#include "audio/Id3v1.h"
#include "platform/FileAttributes.h"

#include <cerrno>
#include <charconv>
#include <sys/stat.h>

namespace velmora {
namespace {

bool Exists(const NativePath& path) {
    struct stat status {};
    return ::stat(path.Bytes().constData(), &status) == 0;
}

}  // namespace

int TrackNumberOfText(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return 0;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return number >= 1 && number <= 99 ? number : 0;
}

TagWriteResult SaveTagFields(const NativePath& path, const TagFieldValues& values) {
    const int error = RewriteId3v1Block(path, kId3v1Size, true, [&](std::span<const std::uint8_t> last) {
        TID3v1Tag tag;
        tag.Load(last);
        constexpr std::pair<TagEditorField, TID3v1Tag::Field> kOrder[] = {
            {kTagTitle, TID3v1Tag::kTitle}, {kTagArtist, TID3v1Tag::kArtist}, {kTagAlbum, TID3v1Tag::kAlbum},
            {kTagComment, TID3v1Tag::kComment}, {kTagYear, TID3v1Tag::kYear}};
        for (const auto& [field, kind] : kOrder) {
            if (values.enabled[field]) tag.SetField(kind, values.texts[field]);
        }
        if (values.enabled[kTagTrack]) tag.SetTrack(TrackNumberOfText(values.texts[kTagTrack]));
        return tag.Save();
    });
    if (error == 0) return TagWriteResult::kDone;
    return error == ENOENT ? TagWriteResult::kMissing : TagWriteResult::kFailed;
}

TagWriteResult RemoveTagFields(const NativePath& path) {
    if (!Exists(path)) return TagWriteResult::kMissing;
    if (IsReadOnly(path.Bytes()) || !TID3v1Tag::RemoveFromFile(path)) return TagWriteResult::kFailed;
    TID3v1Tag tag;
    return tag.LoadFromFile(path) && !tag.Exists() ? TagWriteResult::kDone : TagWriteResult::kFailed;
}

}  // namespace velmora
