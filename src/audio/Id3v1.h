#pragma once

// ID3v1 tags: the 128-byte block at the very end of an audio file, with the ID3v1.1 track byte.
//
//   offset  0 "TAG", 3 title (30), 33 artist (30), 63 album (30), 93 year (4),
//          97 comment (30; in ID3v1.1 28, then byte 125 = 0 and byte 126 = track), 127 genre
//
// Three readers and writers use it, each with its own small rules:
// - TID3v1Tag: tag editor, renamer, the second-opinion analyser and the MPEGplus reader;
// - the block rules of TMPEGAudio (ReadMpegAudioTagBlock, BuildMpegAudioTagBlock);
// - TID3v1: the Monkey's Audio reader.
// Texts are in the tag code page on disk (ISO-8859-1 unless set) and UTF-8 in memory; written back
// in that page with "?" for characters outside it. Field widths count characters, and on disk
// bytes, never a character cut in two.

#include "audio/AudioFile.h"
#include "platform/files/WriteAccess.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::size_t kId3v1Size = 128;
using Id3v1Block = std::array<std::uint8_t, kId3v1Size>;

// True when the bytes are at least a block long and begin with "TAG".
bool IsId3v1Block(std::span<const std::uint8_t> bytes);

// The tag is changed in place (FileForChange: never through a symbolic link, a read-only file
// refused unless the writer makes it writable), so no moment exists at which the file has no tag.
//
// Replaces the tag that ends a file of at least minimumLength bytes, else appends the block. 0
// when written, else an errno value.
int WriteId3v1Block(const FileLocation& path, const Id3v1Block& block, std::int64_t minimumLength,
                    IfReadOnly readOnly = IfReadOnly::kRefuse);
// The same with the block that edit makes of the file's last 128 bytes (empty for a shorter
// file), read and written through one descriptor.
int RewriteId3v1Block(const FileLocation& path, std::int64_t minimumLength, IfReadOnly readOnly,
                      const std::function<Id3v1Block(std::span<const std::uint8_t> last)>& edit);
// Cuts the tag off the end of a file of at least minimumLength bytes (a read-only file refused); 0
// when done or when there is no tag, else an errno value.
int RemoveId3v1Block(const FileLocation& path, std::int64_t minimumLength);

// The fields TMPEGAudio keeps of a tag.
struct MpegAudioTagFields {
    std::string Title, Artist, Album;
    std::string Year = "    ";  // the four bytes as stored
    std::string Comment;
    std::uint8_t Track = 0;  // byte 126, also in a plain ID3v1 tag
    std::uint8_t Genre = 255;
};

// Texts up to their first zero byte, without trailing and then leading blanks.
MpegAudioTagFields ReadMpegAudioTagBlock(const Id3v1Block& block);
// Texts without padding in a zero-filled block; byte 126 = Track even over the comment.
Id3v1Block BuildMpegAudioTagBlock(const MpegAudioTagFields& fields);

class TID3v1Tag {
public:
    enum Field { kTitle = 1, kArtist = 2, kYear = 3, kAlbum = 4, kComment = 5 };

    // Returns every field to its initial value, then parses a block that begins with "TAG".
    void Load(std::span<const std::uint8_t> block);
    // Loads the 128 bytes that end at offset + size; no tag when size is below 128.
    void LoadFromStream(AudioFile& file, std::int64_t offset, std::int64_t size);
    // False when the file cannot be opened or read.
    bool LoadFromFile(const FileLocation& path);

    // Cuts the text to the field's width; Modified when the field changes. Other kinds do nothing.
    void SetField(int kind, std::string_view text);
    void SetTrack(int number);

    // The block of the current fields, texts padded with blanks; clears Modified.
    Id3v1Block Save();
    // Overwrites the file's tag in place or appends one; false when the file cannot be written.
    bool SaveToFile(const FileLocation& path);
    // Shortens a file that ends with a tag by 128 bytes; false when it cannot be written.
    static bool RemoveFromFile(const FileLocation& path);

    bool Exists() const { return exists_; }
    bool Modified() const { return modified_; }
    bool NoTrack() const { return noTrack_; }
    const std::string& Title() const { return title_; }
    const std::string& Artist() const { return artist_; }
    const std::string& Album() const { return album_; }
    const std::string& Year() const { return year_; }
    const std::string& Comment() const { return comment_; }
    int Track() const { return track_; }
    int Genre() const { return genre_; }
    std::string GenreName() const;

private:
    bool exists_ = false;
    bool modified_ = false;
    bool noTrack_ = false;
    std::string title_, artist_, album_, year_, comment_;
    int track_ = 0;
    int genre_ = 0;
};

class TID3v1 {
public:
    // False when the file cannot be read (for example shorter than 128 bytes).
    bool ReadFromFile(const FileLocation& path);
    bool ReadFromFile(AudioFile& file);

    bool Exists() const { return exists_; }
    int VersionID() const { return versionId_; }  // 1 = ID3v1.0, 2 = ID3v1.1
    const std::string& Title() const { return title_; }
    const std::string& Artist() const { return artist_; }
    const std::string& Album() const { return album_; }
    const std::string& Year() const { return year_; }
    const std::string& Comment() const { return comment_; }
    std::uint8_t Track() const { return track_; }
    std::uint8_t GenreID() const { return genreId_; }

private:
    void Reset() { *this = TID3v1(); }

    bool exists_ = false;
    int versionId_ = 1;
    std::string title_, artist_, album_, year_, comment_;
    std::uint8_t track_ = 0;
    std::uint8_t genreId_ = 255;
};

}  // namespace velmora
