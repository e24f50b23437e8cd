/*
 * Reads, builds, writes and removes the 128-byte ID3v1 block for three kinds of caller. Free
 * functions open the file through FileForChange, read its last 128 bytes with pread and then
 * overwrite, append or truncate through that same descriptor. ReadMpegAudioTagBlock and
 * BuildMpegAudioTagBlock convert between a block and MpegAudioTagFields. TID3v1Tag and TID3v1
 * parse a block into their own fields with slightly different trimming and track rules. All texts
 * pass through TagCodePage on the way in and out.
 */
#include "audio/Id3v1.h"

#include "audio/Genres.h"
#include "audio/TagCodePage.h"
#include "platform/Text.h"
#include "platform/files/FileForChange.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora {
namespace {

struct FieldSpan {
    std::size_t offset, width;
};
// Offsets and widths in bytes within the block, after the three-byte "TAG" mark.
constexpr FieldSpan kTitleSpan{3, 30}, kArtistSpan{33, 30}, kAlbumSpan{63, 30}, kYearSpan{93, 4},
    kCommentSpan{97, 30};
// In ID3v1.1 byte 125 is zero and byte 126 holds the track; otherwise both belong to the comment.
constexpr std::size_t kZeroByte = 125, kTrackByte = 126, kGenreByte = 127;
constexpr std::size_t kTrackCommentWidth = 28;

// No bounds check: the caller must pass at least 128 bytes, as every caller in this file does.
std::string_view FieldBytes(std::span<const std::uint8_t> block, FieldSpan field) {
    return {reinterpret_cast<const char*>(block.data()) + field.offset, field.width};
}

// Without a zero byte the whole field is kept.
std::string_view UpToZero(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// Without trailing characters of code 32 or less.
std::string_view WithoutTrailingControls(std::string_view text) {
    while (!text.empty() && std::uint8_t(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// Writes text in the tag code page into its field, cut to the width; the rest of the field stays
// as it is.
void PutField(Id3v1Block& block, FieldSpan field, std::string_view text) {
    // FromUtf8 is given the width, so bytes never overrun the field; shorter text leaves the rest
    // of the field's fill untouched.
    const std::string bytes = TagCodePage()->FromUtf8(text, field.width);
    std::memcpy(block.data() + field.offset, bytes.data(), bytes.size());
}

// Cuts by characters through Utf8Left, not by bytes.
std::string CutText(std::string_view text, std::size_t width) { return std::string(Utf8Left(text, width)); }

// The last 128 bytes of the file into block, and last viewing them (empty for a shorter file); 0,
// else an errno value.
int ReadLast(const FileForChange& file, Id3v1Block& block, std::span<const std::uint8_t>& last) {
    last = {};
    // A file shorter than a block has no tag: last stays empty and the result is 0, not an error.
    if (file.Size() < std::int64_t(kId3v1Size)) return 0;
    const ssize_t got = ::pread(file.Fd(), block.data(), block.size(), file.Size() - std::int64_t(kId3v1Size));
    // A short read counts as EIO, so a file that shrank meanwhile fails rather than yielding a
    // partial block.
    if (got != ssize_t(block.size())) return got < 0 ? errno : EIO;
    last = block;
    return 0;
}

int WriteAt(const FileForChange& file, std::int64_t offset, const Id3v1Block& block) {
    const ssize_t written = ::pwrite(file.Fd(), block.data(), block.size(), offset);
    if (written == ssize_t(block.size())) return 0;
    return written < 0 ? errno : EIO;
}

int Truncate(const FileForChange& file, std::int64_t length) { return ::ftruncate(file.Fd(), length) == 0 ? 0 : errno; }

// With minimumLength 128, a file of exactly 128 bytes starting with "TAG" counts as a tag; a
// larger minimum makes a shorter file's trailer count as audio, so a new block is appended after
// it.
bool EndsWithTag(std::span<const std::uint8_t> last, std::int64_t size, std::int64_t minimumLength) {
    return size >= minimumLength && IsId3v1Block(last);
}

}  // namespace

bool IsId3v1Block(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kId3v1Size && std::memcmp(bytes.data(), "TAG", 3) == 0;
}

int WriteId3v1Block(const FileLocation& path, const Id3v1Block& block, std::int64_t minimumLength,
                    IfReadOnly readOnly) {
    return RewriteId3v1Block(path, minimumLength, readOnly, [&](std::span<const std::uint8_t>) { return block; });
}

int RewriteId3v1Block(const FileLocation& path, std::int64_t minimumLength, IfReadOnly readOnly,
                      const std::function<Id3v1Block(std::span<const std::uint8_t> last)>& edit) {
    FileForChange file;
    if (const int error = file.Open(path, readOnly)) return error;
    Id3v1Block current;
    std::span<const std::uint8_t> last;
    if (const int error = ReadLast(file, current, last)) return error;
    // edit sees the bytes before any decision, so it can build the new block from the old one.
    const Id3v1Block block = edit(last);
    const bool replace = EndsWithTag(last, file.Size(), minimumLength);
    // Replacing writes over the last 128 bytes; otherwise the block is appended at the current
    // end.
    const int error = WriteAt(file, replace ? file.Size() - std::int64_t(kId3v1Size) : file.Size(), block);
    if (error != 0 && !replace) Truncate(file, file.Size());  // no torn tag behind the audio on a full disk
    // Only a complete write reaches Done; any error returns without it.
    if (error == 0) file.Done();
    return error;
}

int RemoveId3v1Block(const FileLocation& path, std::int64_t minimumLength) {
    FileForChange file;
    if (const int error = file.Open(path, IfReadOnly::kRefuse)) return error;
    Id3v1Block current;
    std::span<const std::uint8_t> last;
    if (const int error = ReadLast(file, current, last)) return error;
    // A file without a trailing tag is left untouched and counts as success.
    if (!EndsWithTag(last, file.Size(), minimumLength)) return 0;
    return Truncate(file, file.Size() - std::int64_t(kId3v1Size));
}

MpegAudioTagFields ReadMpegAudioTagBlock(const Id3v1Block& block) {
    const auto page = TagCodePage();
    const auto text = [&](FieldSpan field) {
        // Texts are cut at their first zero, then trailing and then leading blanks are dropped.
        return page->ToUtf8(WithoutLeadingBlanks(WithoutTrailingBlanks(UpToZero(FieldBytes(block, field)))));
    };
    MpegAudioTagFields fields;
    fields.Title = text(kTitleSpan);
    fields.Artist = text(kArtistSpan);
    fields.Album = text(kAlbumSpan);
    // The year keeps all four bytes, zeros and blanks included.
    fields.Year = page->ToUtf8(FieldBytes(block, kYearSpan));
    fields.Comment = text(kCommentSpan);
    // Byte 126 is taken even from an ID3v1.0 tag, where it is the comment's last character.
    fields.Track = block[kTrackByte];
    fields.Genre = block[kGenreByte];
    return fields;
}

Id3v1Block BuildMpegAudioTagBlock(const MpegAudioTagFields& fields) {
    // Zero-filled, so short texts end in zero bytes rather than blanks.
    Id3v1Block block{};
    std::memcpy(block.data(), "TAG", 3);
    PutField(block, kTitleSpan, fields.Title);
    PutField(block, kArtistSpan, fields.Artist);
    PutField(block, kAlbumSpan, fields.Album);
    PutField(block, kYearSpan, fields.Year);
    PutField(block, kCommentSpan, fields.Comment);
    block[kTrackByte] = fields.Track;
    block[kGenreByte] = fields.Genre;
    return block;
}

void TID3v1Tag::Load(std::span<const std::uint8_t> block) {
    *this = TID3v1Tag();
    if (!IsId3v1Block(block)) return;
    exists_ = true;
    const auto page = TagCodePage();
    const auto text = [&](FieldSpan field) {
        // A v1.1 tag's zero at byte 125 ends the comment there, at 28 bytes.
        return page->ToUtf8(WithoutTrailingControls(UpToZero(FieldBytes(block, field))));
    };
    title_ = text(kTitleSpan);
    artist_ = text(kArtistSpan);
    album_ = text(kAlbumSpan);
    year_ = text(kYearSpan);
    comment_ = text(kCommentSpan);
    // A track counts only with byte 125 zero and byte 126 nonzero: bytes 0 and 7 give track 7,
    // while bytes 0 and 0 give no track.
    noTrack_ = !(block[kZeroByte] == 0 && block[kTrackByte] != 0);
    track_ = noTrack_ ? 0 : block[kTrackByte];
    genre_ = block[kGenreByte];
}

void TID3v1Tag::LoadFromStream(AudioFile& file, std::int64_t offset, std::int64_t size) {
    Id3v1Block block{};
    // The block is the 128 bytes ending at offset + size; a short span or a failed read gives the
    // empty tag.
    if (size < std::int64_t(kId3v1Size) ||
        !file.ReadExact(offset + size - std::int64_t(kId3v1Size), block.data(), block.size())) {
        Load({});
        return;
    }
    Load(block);
}

bool TID3v1Tag::LoadFromFile(const FileLocation& path) {
    AudioFile file;
    if (!file.Open(path)) {
        Load({});
        return false;
    }
    // True once the file opens, whether or not a tag was found.
    LoadFromStream(file, 0, file.Size());
    return true;
}

void TID3v1Tag::SetField(int kind, std::string_view text) {
    std::string* field = nullptr;
    // Thirty characters for most fields, four for the year, and 28 for the comment while a track
    // is kept.
    std::size_t width = 30;
    switch (kind) {
        case kTitle: field = &title_; break;
        case kArtist: field = &artist_; break;
        case kYear: field = &year_, width = 4; break;
        case kAlbum: field = &album_; break;
        case kComment: field = &comment_, width = noTrack_ ? 30 : kTrackCommentWidth; break;
        default: return;
    }
    std::string cut = CutText(text, width);
    // Equal text leaves modified_ as it was.
    if (cut == *field) return;
    *field = std::move(cut);
    modified_ = true;
}

void TID3v1Tag::SetTrack(int number) {
    if (number == track_) return;
    track_ = number;
    // Zero drops the track, giving the comment back its full 30 characters at the next Save.
    noTrack_ = number == 0;
    modified_ = true;
}

Id3v1Block TID3v1Tag::Save() {
    Id3v1Block block;
    // Blank-filled, so short texts end in blanks, unlike BuildMpegAudioTagBlock.
    block.fill(' ');
    std::memcpy(block.data(), "TAG", 3);
    PutField(block, kTitleSpan, title_);
    PutField(block, kArtistSpan, artist_);
    PutField(block, kAlbumSpan, album_);
    PutField(block, kYearSpan, year_);
    // With a track the comment ends before byte 125, and never with half a character.
    PutField(block, noTrack_ ? kCommentSpan : FieldSpan{kCommentSpan.offset, kTrackCommentWidth}, comment_);
    // Without a track, bytes 125 and 126 keep the comment's last two characters.
    if (!noTrack_) {
        block[kZeroByte] = 0;
        block[kTrackByte] = std::uint8_t(track_);
    }
    // The genre code is truncated to one byte.
    block[kGenreByte] = std::uint8_t(genre_);
    modified_ = false;
    return block;
}

bool TID3v1Tag::SaveToFile(const FileLocation& path) { return WriteId3v1Block(path, Save(), kId3v1Size) == 0; }

bool TID3v1Tag::RemoveFromFile(const FileLocation& path) { return RemoveId3v1Block(path, kId3v1Size) == 0; }

std::string TID3v1Tag::GenreName() const { return std::string(velmora::GenreName(genre_)); }

bool TID3v1::ReadFromFile(const FileLocation& path) {
    AudioFile file;
    if (!file.Open(path)) {
        Reset();
        return false;
    }
    return ReadFromFile(file);
}

bool TID3v1::ReadFromFile(AudioFile& file) {
    Reset();
    Id3v1Block block;
    // A file shorter than 128 bytes, or a failed read, gives false with every field reset.
    if (file.Size() < std::int64_t(kId3v1Size) ||
        !file.ReadExact(file.Size() - std::int64_t(kId3v1Size), block.data(), block.size())) {
        return false;
    }
    // A readable file without "TAG" is a successful read of no tag.
    if (!IsId3v1Block(block)) return true;
    exists_ = true;
    const std::uint8_t zero = block[kZeroByte], track = block[kTrackByte];
    // Version 2 when byte 125 is zero and byte 126 is not, or byte 125 is a blank and byte 126 is
    // not: for example, bytes blank and 7 give track 7.
    versionId_ = ((zero == 0 && track != 0) || (zero == ' ' && track != ' ')) ? 2 : 1;
    const auto page = TagCodePage();
    // Unlike TID3v1Tag, fields are not cut at a zero byte: only trailing bytes of code 32 or less,
    // zeros among them, are dropped.
    const auto text = [&](FieldSpan field) { return page->ToUtf8(WithoutTrailingControls(FieldBytes(block, field))); };
    title_ = text(kTitleSpan);
    artist_ = text(kArtistSpan);
    album_ = text(kAlbumSpan);
    year_ = text(kYearSpan);
    if (versionId_ == 1) {
        comment_ = text(kCommentSpan);
    } else {
        comment_ = text({kCommentSpan.offset, kTrackCommentWidth});
        track_ = track;
    }
    genreId_ = block[kGenreByte];
    return true;
}

}  // namespace velmora
