#pragma once

// Tid3v2tag: reads an ID3v2 tag of version 2.3 or 2.4 into a frame index, hands out the texts of
// text frames and the comment, and removes the tag from its file.
//
// The load result's high byte is an error, its low byte collects warnings; callers use a tag
// only when the load returns exactly 0. Each object keeps its own loader state, so loads on
// different objects may run at the same time.

#include "audio/AudioFile.h"
#include "audio/Id3v2FrameIndex.h"
#include "audio/Id3v2Text.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

namespace id3v2 {

// Load results: warnings.
inline constexpr std::uint16_t kWarnPaddingMismatch = 0x0004;
inline constexpr std::uint16_t kWarnRevision = 0x0010;
inline constexpr std::uint16_t kWarnExtendedHeaderFlags = 0x0040;
inline constexpr std::uint16_t kWarnHeaderFlags = 0x0080;
// Load results: errors.
inline constexpr std::uint16_t kFileNotFound = 0x0100;
inline constexpr std::uint16_t kReadError = 0x0300;
inline constexpr std::uint16_t kStartBeyondFile = 0x0800;
inline constexpr std::uint16_t kNoTag = 0x1000;
inline constexpr std::uint16_t kUnsupportedVersion = 0x1100;
inline constexpr std::uint16_t kTagLargerThanFile = 0x2000;
inline constexpr std::uint16_t kInvalidFrameId = 0x2100;
inline constexpr std::uint16_t kInconsistent = 0xFE00;

// A compressed frame is inflated to at most this many bytes: far more than the texts read from
// it, and little memory however large the frame claims or turns out to be.
inline constexpr std::size_t kMaxInflatedFrameSize = 16 * 1024;

// Results of Tid3v2tag::RemoveTag.
enum class RemoveResult : int {
    Removed = 0,
    CannotOpen = 1,
    ReadOnly = 2,
    IoError = 5,
    NoTag = 16,
    NothingLoaded = 252,
    LoadFailed = 254,
};

}  // namespace id3v2

class Tid3v2tag {
public:
    std::uint16_t LoadFromFile(const FileLocation& path, std::int64_t startOffset);
    // The same from that file opened by the caller, who may read it again; the tag keeps a share
    // of it while its index needs it.
    std::uint16_t LoadFromFile(const std::shared_ptr<AudioFile>& file, const FileLocation& path, std::int64_t startOffset);
    // Text of the first frame with the identifier, in UTF-8; codes in id3v2::kText*.
    id3v2::TextResult GetTextFrame(std::string_view id, std::string& text);
    // Text of the first "COMM" frame behind its language and description, at most 255
    // characters; empty when there is none.
    std::string Id3v2CommentText();
    // Removes the tag found at the start offset of the last load; codes in id3v2::kRemove*.
    id3v2::RemoveResult RemoveTag();
    // Why the last RemoveTag did not remove the tag: an errno value or a refusal of the writer's
    // rules (FileErrors.h); 0 when it did, or found none.
    int RemoveError() const { return removeError_; }

    TFrameIndex& Frames() { return frames_; }

    int Version() const { return version_; }
    int Revision() const { return revision_; }
    std::uint32_t TagSize() const { return tagSize_; }
    bool Unsynchronised() const { return unsynchronised_; }
    bool ExtendedHeader() const { return extendedHeader_; }
    bool Experimental() const { return experimental_; }
    bool FooterPresent() const { return footerPresent_; }
    std::uint32_t PaddingSize() const { return paddingSize_; }
    std::uint32_t ExtendedHeaderSize() const { return extendedHeaderSize_; }
    bool CrcPresent() const { return crcPresent_; }
    bool TagIsUpdate() const { return tagIsUpdate_; }
    bool HasRestrictions() const { return hasRestrictions_; }
    std::uint32_t Crc() const { return crc_; }
    int Restrictions() const { return restrictions_; }
    bool Loaded() const { return loaded_; }
    std::uint16_t LastResult() const { return lastResult_; }
    // 0..100 while a load or removal runs; may be read from another thread.
    int Progress() const { return progress_.load(std::memory_order_relaxed); }
    const std::string& Status() const { return status_; }
    const FileLocation& FileName() const { return fileName_; }
    std::int64_t StartOffset() const { return startOffset_; }
    bool ReadOnlyFile() const { return readOnlyFile_; }
    bool AcceptRevisions() const { return acceptRevisions_; }
    void SetAcceptRevisions(bool accept) { acceptRevisions_ = accept; }

private:
    friend class Id3v2Loader;

    void ResetHeaderFields();
    // Undoes unsynchronisation and compression of a frame's data, once: the entry keeps the
    // decoded bytes. TextResult::Ok, or the result of data that cannot be read as text.
    id3v2::TextResult DecodeFrame(int position, std::span<const std::uint8_t>& data);

    TFrameIndex frames_;
    int version_ = 3;
    int revision_ = 0;
    std::uint32_t tagSize_ = 0;
    bool unsynchronised_ = false;
    bool extendedHeader_ = false;
    bool experimental_ = false;
    bool footerPresent_ = false;
    std::uint32_t paddingSize_ = 0;
    std::uint32_t extendedHeaderSize_ = 0;
    bool crcPresent_ = false;
    bool tagIsUpdate_ = false;
    bool hasRestrictions_ = false;
    std::uint32_t crc_ = 0;
    int restrictions_ = 0;
    bool loaded_ = false;
    std::uint16_t lastResult_ = 0;
    std::atomic<int> progress_{0};
    std::string status_;
    FileLocation fileName_{QByteArray()};
    std::int64_t startOffset_ = 0;
    bool readOnlyFile_ = false;
    int removeError_ = 0;
    bool acceptRevisions_ = true;
};

}  // namespace velmora
