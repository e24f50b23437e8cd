#pragma once

// The parser behind Tid3v2tag::LoadFromFile: header, extended header and frames of one tag.

#include "audio/AudioFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora {

class Tid3v2tag;

inline constexpr std::size_t kId3v2HeaderSize = 10;

// "ID3", version and revision bytes other than 0xFF, and four size bytes below 0x80.
bool IsId3v2Header(std::span<const std::uint8_t, kId3v2HeaderSize> header);
// The whole tag: header, body and, for version 2.4 with its flag set, the footer.
std::uint64_t Id3v2TagLength(std::span<const std::uint8_t, kId3v2HeaderSize> header);

class Id3v2Loader {
public:
    Id3v2Loader(Tid3v2tag& tag, AudioFile& file) : tag_(tag), file_(file) {}
    // Fills the tag's header fields and frame index; the load result.
    std::uint16_t Load();

private:
    // Up to size bytes of the body from position, fewer only where the body ends; valid until the
    // next call. Nothing when the file yields less than it held at open (it shrank, or a read
    // failed).
    std::optional<std::span<const std::uint8_t>> Body(std::uint64_t position, std::size_t size);
    std::uint16_t ReadExtendedHeader();
    std::uint16_t ReadExtendedHeaderVersion3();
    std::uint16_t ReadExtendedHeaderVersion4();
    std::uint16_t ReadFrames();
    // One frame at position_; 0 and position_ moved behind it, or an error.
    std::uint16_t ReadFrame(std::span<const std::uint8_t, kId3v2HeaderSize> header);
    // A version 2.2 frame: its text and comment frames are kept under their later ids.
    std::uint16_t ReadFrameVersion2(std::span<const std::uint8_t, kId3v2HeaderSize> header);
    void ReportProgress();

    Tid3v2tag& tag_;
    AudioFile& file_;
    std::int64_t bodyStart_ = 0;
    std::uint64_t bodySize_ = 0;
    // A version 2.3 tag with unsynchronisation is decoded into memory as a whole.
    std::vector<std::uint8_t> decodedBody_;
    bool bodyInMemory_ = false;
    std::uint64_t position_ = 0;
    std::uint16_t warnings_ = 0;
    bool paddingDeclared_ = false;
};

}  // namespace velmora
