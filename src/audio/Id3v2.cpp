/*
 * Loads an ID3v2 tag into a frame index through Id3v2Loader, decodes single frames on demand and
 * removes the whole tag from its file. LoadFromFile resets every header field and state, runs the
 * loader, and keeps the opened file alive when any frame's data was left in it. GetTextFrame and
 * Id3v2CommentText both go through DecodeFrame, which undoes unsynchronisation and zlib
 * compression in the frame entry itself. RemoveTag rereads the header at the loaded start offset
 * and hands the byte range to RemoveFileRange, reporting progress through progress_.
 */
#include "audio/Id3v2.h"

#include "audio/FileRewrite.h"
#include "audio/Id3v2Loader.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <memory>

namespace velmora {

namespace {

using namespace id3v2;

constexpr std::size_t kCommentMaxCharacters = 255;

// Inflates a compressed frame up to kMaxInflatedFrameSize bytes and keeps what came out, however
// much the stream would give or the frame declares; false when it is no sound zlib stream up to
// there (cut short, or corrupt).
bool Inflate(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    // The output buffer is sized to the cap first, so inflate can never write past it.
    output.resize(kMaxInflatedFrameSize);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = uInt(input.size());
    stream.next_out = output.data();
    stream.avail_out = uInt(output.size());
    int status = Z_OK;
    while (status == Z_OK && stream.avail_out > 0 && stream.avail_in > 0) status = inflate(&stream, Z_NO_FLUSH);
    // Success means the stream ended, or the cap was reached with no error so far; a stream that
    // ran out of input first fails.
    const bool inflated = status == Z_STREAM_END || (status == Z_OK && stream.avail_out == 0);
    // The buffer shrinks to what was produced: a frame of 40 inflated bytes ends with 40 bytes.
    output.resize(stream.total_out);
    inflateEnd(&stream);
    return inflated;
}

bool IsHidden(const FileLocation& path) {
    const QByteArray& bytes = path.Bytes();
    // Hidden means the last path component begins with a dot; without any slash, lastIndexOf gives
    // -1 and the whole path is checked.
    return bytes.mid(bytes.lastIndexOf('/') + 1).startsWith('.');
}

}  // namespace

void Tid3v2tag::ResetHeaderFields() {
    version_ = 3;
    revision_ = 0;
    tagSize_ = 0;
    unsynchronised_ = extendedHeader_ = experimental_ = footerPresent_ = false;
    paddingSize_ = extendedHeaderSize_ = 0;
    crcPresent_ = tagIsUpdate_ = hasRestrictions_ = false;
    crc_ = 0;
    restrictions_ = 0;
}

std::uint16_t Tid3v2tag::LoadFromFile(const FileLocation& path, std::int64_t startOffset) {
    // The temporary shared file stays alive beyond this call only when the index takes a share of
    // it.
    return LoadFromFile(std::make_shared<AudioFile>(path), path, startOffset);
}

std::uint16_t Tid3v2tag::LoadFromFile(const std::shared_ptr<AudioFile>& file, const FileLocation& path,
                                      std::int64_t startOffset) {
    frames_.Clear();
    ResetHeaderFields();
    fileName_ = path;
    startOffset_ = startOffset;
    loaded_ = false;
    progress_ = 0;
    status_.clear();
    if (!file->IsOpen()) {
        lastResult_ = kFileNotFound;
        return lastResult_;
    }
    // Hidden files count as read-only, just as RemoveTag refuses them.
    readOnlyFile_ = !file->OwnerMayWrite() || IsHidden(path);
    lastResult_ = Id3v2Loader(*this, *file).Load();
    // Positions are 1-based. A nonnegative deferredOffset means the frame's data is still in the
    // file, so the index must keep the file for FrameData to read it later.
    for (int position = 1; position <= frames_.Count(); ++position) {
        if (frames_.Frame(position).deferredOffset >= 0) {
            frames_.KeepSource(file);
            break;
        }
    }
    return lastResult_;
}

id3v2::TextResult Tid3v2tag::DecodeFrame(int position, std::span<const std::uint8_t>& data) {
    // Fetches the data first, which may read it from the kept file into the entry.
    data = frames_.FrameData(position);
    Id3v2Frame& frame = frames_.Frame(position);
    // Unsynchronisation is undone only when it was present at load and still flagged; clearing the
    // flag makes a second call skip it.
    if ((frame.loadedFormatFlags & kUnsynchronisation) && (frame.formatFlags & kUnsynchronisation)) {
        frame.data = RemoveUnsynchronisation(frame.data);
        frame.formatFlags &= ~kUnsynchronisation;
        frame.modified = true;
    }
    // Encrypted frames are neither inflated nor decoded.
    if (frame.formatFlags & kEncryption) return TextResult::Encrypted;
    // Data that does not inflate stays as it is.
    std::vector<std::uint8_t> inflated;
    // On failure the compressed bytes and flag stay, and the result is still Ok, with the
    // compressed data.
    if ((frame.formatFlags & kCompression) && Inflate(frame.data, inflated)) {
        frame.data = std::move(inflated);
        frame.formatFlags &= ~kCompression;
        frame.modified = true;
    }
    data = frame.data;
    return TextResult::Ok;
}

id3v2::TextResult Tid3v2tag::GetTextFrame(std::string_view id, std::string& text) {
    text.clear();
    // Only four-character identifiers beginning with 'T' qualify; TXXX is excluded.
    if (id.size() != 4 || id[0] != 'T' || id == "TXXX") return TextResult::NotTextFrame;
    for (int position = 1; position <= frames_.Count(); ++position) {
        if (frames_.FrameId(position) != id) continue;
        std::span<const std::uint8_t> data;
        // Only the first frame with the identifier is tried; a later duplicate is never read.
        if (const TextResult result = DecodeFrame(position, data); result != TextResult::Ok) return result;
        return DecodeId3v2Text(data, text);
    }
    return TextResult::NoFrame;
}

std::string Tid3v2tag::Id3v2CommentText() {
    for (int position = 1; position <= frames_.Count(); ++position) {
        if (frames_.FrameId(position) != "COMM") continue;
        std::span<const std::uint8_t> data;
        if (DecodeFrame(position, data) != TextResult::Ok) return {};
        return DecodeId3v2Comment(data, kCommentMaxCharacters);
    }
    return {};
}

id3v2::RemoveResult Tid3v2tag::RemoveTag() {
    // A load result with a nonzero high byte is an error, and no removal is tried.
    if (lastResult_ > 0xFF) return RemoveResult::LoadFailed;
    if (!loaded_) return RemoveResult::NothingLoaded;
    removeError_ = 0;
    std::uint64_t tagLength = 0;
    {
        AudioFile file(fileName_);
        if (!file.IsOpen()) {
            removeError_ = file.OpenError();
            return RemoveResult::CannotOpen;
        }
        if (!file.OwnerMayWrite() || IsHidden(fileName_)) {
            removeError_ = EACCES;
            return RemoveResult::ReadOnly;
        }
        // A file that ends before the start offset holds no tag there, and counts as removed.
        if (file.Size() < startOffset_) return RemoveResult::Removed;
        std::array<std::uint8_t, kId3v2HeaderSize> header{};
        if (!file.ReadExact(startOffset_, header.data(), header.size()) || !IsId3v2Header(header)) {
            return RemoveResult::NoTag;
        }
        // The length is clipped to what remains of the file. The block ends here so the reading
        // file is closed before the rewrite opens its own.
        tagLength = std::min<std::uint64_t>(Id3v2TagLength(header), std::uint64_t(file.Size() - startOffset_));
    }
    status_ = "Re-positioning audio data";
    progress_ = 0;
    // The callback stores each percentage in the atomic progress_, which another thread may read.
    const RewriteOutcome outcome = RemoveFileRange(fileName_, startOffset_, std::int64_t(tagLength),
                                                   [this](int percent) { progress_ = percent; });
    removeError_ = outcome.error;
    // kIoError falls through to IoError below.
    switch (outcome.result) {
    case RewriteResult::kDone: return RemoveResult::Removed;
    case RewriteResult::kCannotOpen: return RemoveResult::CannotOpen;
    case RewriteResult::kIoError: break;
    }
    return RemoveResult::IoError;
}

}  // namespace velmora
