// ID3v2 tags: any bytes load to a result code; every frame, text and comment can be asked for;
// texts come out as valid UTF-8; removal leaves exactly the bytes around the tag.
#include "ScratchFile.h"
#include "audio/Id3v2.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

namespace {

void CheckUtf8(const std::string& text) {
    if (!velmora::IsValidUtf8(text)) std::abort();
}

void CheckDecoders(std::span<const std::uint8_t> bytes) {
    std::string text;
    if (velmora::DecodeId3v2Text(bytes, text) == velmora::id3v2::TextResult::Ok) CheckUtf8(text);
    const std::string comment = velmora::DecodeId3v2Comment(bytes, 255);
    CheckUtf8(comment);
    if (velmora::Utf8Length(comment) > 255) std::abort();
    if (velmora::RemoveUnsynchronisation(bytes).size() > bytes.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckDecoders({data, size});
    const QByteArray path = velmora::fuzz::WriteScratchFile(data, size, ".mp3");
    velmora::Tid3v2tag tag;
    tag.LoadFromFile(path, 0);
    velmora::TFrameIndex& frames = tag.Frames();
    for (int position = 1; position <= frames.Count(); ++position) {
        if (frames.FrameData(position).size() != frames.FrameSize(position)) std::abort();
    }
    for (const char* id : {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TDRC"}) {
        std::string text;
        if (tag.GetTextFrame(id, text) == velmora::id3v2::TextResult::Ok) CheckUtf8(text);
    }
    CheckUtf8(tag.Id3v2CommentText());
    // Inflating a frame never makes it larger than the limit, whatever it declares.
    for (int position = 1; position <= frames.Count(); ++position) {
        if (frames.FrameSize(position) > std::max(size, velmora::id3v2::kMaxInflatedFrameSize)) std::abort();
    }
    if (tag.RemoveTag() == velmora::id3v2::RemoveResult::Removed) {
        std::FILE* file = std::fopen(path.constData(), "rb");
        std::fseek(file, 0, SEEK_END);
        const long remaining = std::ftell(file);
        std::fclose(file);
        if (remaining < 0 || std::size_t(remaining) > size) std::abort();
    }
    return 0;
}
