#pragma once

// TFrameIndex: the frames of one loaded ID3v2 tag, in tag order, positions counted from 1.
// Flags are kept in the version 2.4 layout whatever the tag's version.
//
// Large frames (pictures) are not copied at load time: their data is read from the tag's file
// when it is first asked for, through the file handle the index then keeps until it is cleared.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class AudioFile;

namespace id3v2 {

// Status flags.
inline constexpr std::uint8_t kTagAlterPreservation = 0x40;
inline constexpr std::uint8_t kFileAlterPreservation = 0x20;
inline constexpr std::uint8_t kReadOnly = 0x10;
// Format flags.
inline constexpr std::uint8_t kGrouping = 0x40;
inline constexpr std::uint8_t kCompression = 0x08;
inline constexpr std::uint8_t kEncryption = 0x04;
inline constexpr std::uint8_t kUnsynchronisation = 0x02;
inline constexpr std::uint8_t kDataLengthIndicator = 0x01;

}  // namespace id3v2

struct Id3v2Frame {
    std::string id;  // four characters A-Z and 0-9
    std::uint8_t statusFlags = 0;
    std::uint8_t formatFlags = 0;        // current: decoding clears compression and unsynchronisation
    std::uint8_t loadedFormatFlags = 0;  // as loaded
    std::uint8_t groupId = 0;
    std::uint8_t encryptionMethod = 0;
    std::uint32_t dataLength = 0;    // declared length of the decoded data
    std::uint32_t headerOffset = 0;  // of the frame header within the tag
    std::vector<std::uint8_t> data;  // behind the frame header and its extra data
    bool modified = false;

    // Data not read yet: its place in the tag's file and its size.
    std::int64_t deferredOffset = -1;
    std::uint32_t deferredSize = 0;
};

class TFrameIndex {
public:
    TFrameIndex();
    ~TFrameIndex();
    TFrameIndex(const TFrameIndex&) = delete;
    TFrameIndex& operator=(const TFrameIndex&) = delete;

    int Count() const { return int(frames_.size()); }
    // Each of these throws std::out_of_range("Array range out of bounds.") for a position
    // outside 1..Count.
    const std::string& FrameId(int position) const;
    // Reads deferred data first; data the file no longer yields reads as empty.
    std::span<const std::uint8_t> FrameData(int position);
    std::uint32_t FrameSize(int position) const;
    Id3v2Frame& Frame(int position);

    // Four characters A-Z and 0-9 after conversion to upper case.
    static bool IsFrameId(std::string_view id);
    // Appends an empty frame with the identifier in upper case; 0 when it is no frame identifier.
    int AddFrame(std::string_view id);
    void Clear();

    // The file that deferred frames are read from; kept until Clear.
    void KeepSource(std::shared_ptr<AudioFile> file);

private:
    const Id3v2Frame& At(int position) const;

    std::vector<Id3v2Frame> frames_;
    std::shared_ptr<AudioFile> source_;
};

}  // namespace velmora
