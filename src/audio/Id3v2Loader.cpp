/*
 * Parses one ID3v2 tag at the tag's start offset. Load checks the ten-byte header, stores version
 * and flags on the tag, then reads the optional extended header and walks the frames until padding
 * or the body's end. Every body read goes through Body, which serves either the decoded in-memory
 * copy (unsynchronised 2.2 and 2.3 tags) or the file, clamped to the body's size. position_ is the
 * shared cursor: the extended header readers move it past their data, and each frame reader moves
 * it to that frame's end. Results are an error code ORed with the warnings gathered so far.
 */
#include "audio/Id3v2Loader.h"

#include "audio/ByteOrder.h"
#include "audio/Id3v2.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

using namespace id3v2;

// Frames larger than this are read from the file only when their data is asked for.
constexpr std::uint32_t kLargestCopiedFrame = 64 * 1024;
// Every frame ends within this distance of the tag's start.
constexpr std::uint64_t kFrameReach = 0x10000000;

// Header flags. In version 2.2, 0x40 marks compression, for which no scheme was ever defined.
constexpr std::uint8_t kFlagUnsynchronisation = 0x80;
// In versions 2.3 and 2.4 this bit marks an extended header; in version 2.2 the same bit is the
// compression flag, so the version decides which reading applies.
constexpr std::uint8_t kFlagExtendedHeader = 0x40;
constexpr std::uint8_t kFlagCompressionV2 = 0x40;
constexpr std::uint8_t kFlagExperimental = 0x20;
constexpr std::uint8_t kFlagFooter = 0x10;

// Extended header flags of version 2.4, in the order their data follows.
constexpr std::array<std::uint8_t, 4> kExtendedFlagOrder = {0x80, 0x40, 0x20, 0x10};
constexpr std::uint8_t kExtendedUpdate = 0x40;
constexpr std::uint8_t kExtendedCrc = 0x20;
constexpr std::uint8_t kExtendedRestrictions = 0x10;
// Every bit except update, CRC and restrictions; any of them set only raises a warning.
constexpr std::uint8_t kExtendedUnknown = 0x8F;
// The top bit of the first of the two version 2.3 extended flag bytes.
constexpr std::uint8_t kExtendedCrcV3 = 0x80;

// Version 2.2 frames: a three-letter id and a 24-bit size, no flags.
constexpr std::size_t kFrameHeaderSizeV2 = 6;

// The frame id of version 2.3 for the version 2.2 frames the catalogue reads; empty for others,
// which are passed over.
std::string_view FrameIdOfVersion2(std::string_view id) {
    // Only these six are mapped, e.g. "TT2" becomes "TIT2"; an unlisted id such as "TCO" yields an
    // empty view.
    constexpr std::pair<std::string_view, std::string_view> kIds[] = {
        {"TT2", "TIT2"}, {"TP1", "TPE1"}, {"TAL", "TALB"}, {"TRK", "TRCK"}, {"TYE", "TYER"}, {"COM", "COMM"},
    };
    for (const auto& [old, current] : kIds) {
        if (id == old) return current;
    }
    return {};
}

// Applied to the next header's bytes to recognise padding.
bool IsAllZero(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Version 2.3 frame flags in the version 2.4 layout.
std::uint8_t MapStatusFlagsV3(std::uint8_t flags) { return std::uint8_t(flags >> 1); }
// Version 2.3 format bits 0x80, 0x40 and 0x20 move to their 2.4 places. Compression also sets the
// data length indicator, because a 2.3 compressed frame carries its decoded size ahead of its data
// (see ReadFrame).
std::uint8_t MapFormatFlagsV3(std::uint8_t flags) {
    std::uint8_t mapped = 0;
    if (flags & 0x20) mapped |= kGrouping;
    if (flags & 0x80) mapped |= kCompression | kDataLengthIndicator;
    if (flags & 0x40) mapped |= kEncryption;
    return mapped;
}

}  // namespace

// Each size byte must have its top bit clear because the tag size is syncsafe, seven bits per
// byte.
bool IsId3v2Header(std::span<const std::uint8_t, kId3v2HeaderSize> header) {
    return std::memcmp(header.data(), "ID3", 3) == 0 && header[3] != 0xFF && header[4] != 0xFF &&
           header[6] < 0x80 && header[7] < 0x80 && header[8] < 0x80 && header[9] < 0x80;
}

std::uint64_t Id3v2TagLength(std::span<const std::uint8_t, kId3v2HeaderSize> header) {
    // Example: size bytes 00 00 02 01 give 2<<7 | 1 = 257, so the tag spans 10 + 257 bytes, plus
    // 10 more when a 2.4 header sets the footer flag.
    const bool footer = header[3] == 4 && (header[5] & kFlagFooter);
    return kId3v2HeaderSize + LoadSyncsafe32(header.data() + 6) + (footer ? kId3v2HeaderSize : 0);
}

std::optional<std::span<const std::uint8_t>> Id3v2Loader::Body(std::uint64_t position, std::size_t size) {
    // A position at or beyond the end yields an empty span, not nothing, so callers treat it as a
    // size problem rather than a read error.
    if (position >= bodySize_) return std::span<const std::uint8_t>();
    // Asking for 10 bytes when 5 remain returns those 5.
    size = std::size_t(std::min<std::uint64_t>(size, bodySize_ - position));
    if (bodyInMemory_) return std::span<const std::uint8_t>(decodedBody_).subspan(std::size_t(position), size);
    const auto bytes = file_.Read(bodyStart_ + std::int64_t(position), size);
    // Only a file read that falls short of the clamped size returns nothing.
    if (bytes.size() != size) return std::nullopt;
    return bytes;
}

std::uint16_t Id3v2Loader::Load() {
    const std::int64_t start = tag_.startOffset_;
    if (start < 0 || start >= file_.Size()) return kStartBeyondFile;
    tag_.status_ = "Loading tag";
    std::array<std::uint8_t, kId3v2HeaderSize> header;
    // A file too short to hold a header counts as having no tag, not as a read error.
    if (file_.Size() - start < std::int64_t(kId3v2HeaderSize)) return kNoTag;
    if (!file_.ReadExact(start, header.data(), header.size())) return kReadError;
    if (!IsId3v2Header(header)) return kNoTag;
    tag_.version_ = header[3];
    tag_.revision_ = header[4];
    tag_.tagSize_ = LoadSyncsafe32(header.data() + 6);
    // Only versions 2.2 to 2.4 load. A nonzero revision loads only when the tag accepts revisions,
    // and then adds a warning.
    if (tag_.version_ < 2 || tag_.version_ > 4 || (tag_.revision_ != 0 && !tag_.acceptRevisions_)) {
        return kUnsupportedVersion;
    }
    if (tag_.revision_ != 0) warnings_ |= kWarnRevision;

    const std::uint8_t flags = header[5];
    const bool version2 = tag_.version_ == 2;
    if (version2 && (flags & kFlagCompressionV2)) return kUnsupportedVersion;
    tag_.unsynchronised_ = flags & kFlagUnsynchronisation;
    tag_.extendedHeader_ = !version2 && (flags & kFlagExtendedHeader);
    tag_.experimental_ = !version2 && (flags & kFlagExperimental);
    if (tag_.version_ == 4) tag_.footerPresent_ = flags & kFlagFooter;
    // The bits each version leaves undefined: 2.2 defines only 0x80 and 0x40, 2.3 adds 0x20, and
    // 2.4 adds 0x10. Any undefined bit warns and does not stop the load.
    if (flags & (version2 ? 0x3F : tag_.version_ == 3 ? 0x1F : 0x0F)) warnings_ |= kWarnHeaderFlags;
    bodyStart_ = start + std::int64_t(kId3v2HeaderSize);
    bodySize_ = tag_.tagSize_;
    // The header fields above stay on the tag even when the body runs past the file's end; loaded_
    // stays false.
    if (bodyStart_ + std::int64_t(bodySize_) > file_.Size()) return warnings_ | kTagLargerThanFile;

    // In versions 2.2 and 2.3 frame sizes count the decoded bytes, so the body is decoded as a
    // whole; a version 2.4 tag unsynchronises each frame's data on its own (its frames carry the flag).
    if (tag_.unsynchronised_ && tag_.version_ != 4) {
        const auto raw = file_.Read(bodyStart_, std::size_t(bodySize_));
        if (raw.size() != bodySize_) return warnings_ | kReadError;
        // bodySize_ becomes the decoded length, which shrinks by each dropped zero, so from here
        // on frame sizes and positions refer to decoded bytes.
        decodedBody_ = RemoveUnsynchronisation(raw);
        bodySize_ = decodedBody_.size();
        bodyInMemory_ = true;
    }
    // Set before the extended header and frames are read, so a tag that fails on a later frame
    // still counts as loaded and keeps the frames read before the failure.
    tag_.loaded_ = true;
    std::uint16_t error = tag_.extendedHeader_ ? ReadExtendedHeader() : 0;
    if (error == 0) error = ReadFrames();
    // Progress reaches 100 even after an error, but the status reports completion only without
    // one.
    tag_.progress_ = 100;
    if (error == 0) tag_.status_ = "Load Complete";
    return error | warnings_;
}

std::uint16_t Id3v2Loader::ReadExtendedHeader() {
    // Load never sets extendedHeader_ for version 2.2, so only 2.3 and 2.4 reach this.
    return tag_.version_ == 3 ? ReadExtendedHeaderVersion3() : ReadExtendedHeaderVersion4();
}

std::uint16_t Id3v2Loader::ReadExtendedHeaderVersion3() {
    constexpr std::size_t kSize = 10;
    // A body of ten bytes or fewer leaves the extended header unread, without an error.
    if (bodySize_ - position_ <= kSize) return 0;
    const auto body = Body(position_, kSize);
    if (!body) return kReadError;
    const auto bytes = *body;
    // Plain big-endian here, unlike the syncsafe size of version 2.4.
    const std::uint32_t size = LoadBE32(bytes.data());
    tag_.crcPresent_ = bytes[4] & kExtendedCrcV3;
    if ((bytes[4] & ~kExtendedCrcV3) || bytes[5]) warnings_ |= kWarnExtendedHeaderFlags;
    tag_.paddingSize_ = LoadBE32(bytes.data() + 6);
    tag_.extendedHeaderSize_ = size;
    // Once set, ReadFrames checks the padding it finds against this value instead of overwriting
    // it.
    paddingDeclared_ = true;
    position_ += kSize;
    // The CRC is read only when the declared size is exactly ten; for any other size the cursor
    // stays just past the ten fixed bytes.
    if (tag_.crcPresent_ && size == kSize) {
        const auto crc = Body(position_, 4);
        if (!crc) return kReadError;
        // Fewer than 4 bytes means the body ends inside the CRC.
        if (crc->size() != 4) return kInconsistent;
        tag_.crc_ = LoadBE32(crc->data());
        position_ += 4;
    }
    return 0;
}

std::uint16_t Id3v2Loader::ReadExtendedHeaderVersion4() {
    constexpr std::size_t kSizeField = 4;
    // Six bytes is the smallest extended header: four of size, one count of flag bytes and one
    // flag byte.
    if (bodySize_ - position_ <= 6) return 0;
    const auto sizeField = Body(position_, kSizeField);
    if (!sizeField) return kReadError;
    const std::uint32_t size = LoadSyncsafe32(sizeField->data());
    if (size < 6) return kInconsistent;
    tag_.extendedHeaderSize_ = size;
    // The size counts its own four bytes, so size - 4 bytes follow it.
    const auto restBytes = Body(position_ + kSizeField, size - kSizeField);
    if (!restBytes) return kReadError;
    const auto rest = *restBytes;
    // rest[0] counts the flag bytes. Zero is rejected, and more than one only warns, since only
    // the first flag byte is read.
    if (rest.size() != size - kSizeField || rest[0] == 0) return kInconsistent;
    const std::size_t flagBytes = rest[0];
    const std::uint8_t flags = rest[1];
    if (flagBytes > 1 || (flags & kExtendedUnknown)) warnings_ |= kWarnExtendedHeaderFlags;
    // Each set flag's data follows the flag bytes as a length byte and that many bytes, in
    // kExtendedFlagOrder's order.
    std::size_t at = 1 + flagBytes;
    for (const std::uint8_t flag : kExtendedFlagOrder) {
        if (!(flags & flag)) continue;
        // The length byte and its data must fit in rest; e.g. with 10 bytes in rest and at = 2,
        // lengths up to 7 are accepted.
        if (at >= rest.size() || rest[at] > rest.size() - at - 1) return kInconsistent;
        const auto data = rest.subspan(at + 1, rest[at]);
        at += 1 + data.size();
        if (flag == kExtendedCrc) {
            if (data.size() < 5) return kInconsistent;
            // Five seven-bit bytes: the first supplies bits 28 and up, the other four a syncsafe
            // 28-bit value, and the cast keeps the low 32 bits.
            tag_.crc_ = std::uint32_t(std::uint64_t(data[0] & 0x7F) << 28 | LoadSyncsafe32(data.data() + 1));
        } else if (flag == kExtendedRestrictions) {
            if (data.empty()) return kInconsistent;
            tag_.restrictions_ = data[0];
        }
    }
    // Stored only after every set flag's data has been checked.
    tag_.tagIsUpdate_ = flags & kExtendedUpdate;
    tag_.crcPresent_ = flags & kExtendedCrc;
    tag_.hasRestrictions_ = flags & kExtendedRestrictions;
    // Moves past the whole extended header, including the skipped data of the 0x80 and update
    // flags.
    position_ += size;
    return 0;
}

std::uint16_t Id3v2Loader::ReadFrames() {
    while (position_ < bodySize_) {
        // Zero-filled, so a read shorter than a header leaves zeros behind the bytes read.
        std::array<std::uint8_t, kId3v2HeaderSize> header{};
        const auto body = Body(position_, header.size());
        if (!body) return kReadError;
        const auto bytes = *body;
        std::copy(bytes.begin(), bytes.end(), header.begin());
        // Covers only bytes that lie in the body, so a header cut off by the body's end is caught
        // below.
        const auto taken = std::span<const std::uint8_t>(header).first(bytes.size());
        if (IsAllZero(taken) || (taken.size() >= 4 && std::memcmp(taken.data(), "MP3e", 4) == 0)) {
            const std::uint64_t padding = bodySize_ - position_;
            // With a 2.3 extended header, the declared padding is kept and only checked; otherwise
            // the measured padding is stored, e.g. body 1000 and cursor 900 give 100.
            if (tag_.version_ == 3 && paddingDeclared_) {
                if (tag_.paddingSize_ != padding) warnings_ |= kWarnPaddingMismatch;
            } else {
                tag_.paddingSize_ = std::uint32_t(padding);
            }
            return 0;
        }
        const std::size_t headerSize = tag_.version_ == 2 ? kFrameHeaderSizeV2 : header.size();
        // A header cut off by the body's end counts as the end of the frames only when an extended
        // header declared padding.
        if (taken.size() < headerSize) return paddingDeclared_ ? 0 : kInconsistent;
        // The first failing frame stops the walk; frames added before it stay in the index.
        if (const std::uint16_t error = tag_.version_ == 2 ? ReadFrameVersion2(header) : ReadFrame(header)) return error;
        ReportProgress();
    }
    return 0;
}

std::uint16_t Id3v2Loader::ReadFrame(std::span<const std::uint8_t, kId3v2HeaderSize> header) {
    const std::string_view id(reinterpret_cast<const char*>(header.data()), 4);
    if (!TFrameIndex::IsFrameId(id)) return kInvalidFrameId;
    const bool version3 = tag_.version_ == 3;
    // Version 2.3 frame sizes are plain big-endian; version 2.4 sizes are syncsafe.
    const std::uint64_t frameSize = version3 ? LoadBE32(header.data() + 4) : LoadSyncsafe32(header.data() + 4);
    const std::uint64_t frameEnd = position_ + kId3v2HeaderSize + frameSize;
    // The frame must end inside the body and, with the tag header, within kFrameReach of the tag's
    // start. Otherwise it is not added.
    if (frameEnd > bodySize_ || kId3v2HeaderSize + frameEnd > kFrameReach) return kInconsistent;

    std::uint8_t format = version3 ? MapFormatFlagsV3(header[9]) : header[9];
    // In version 2.4 the tag-level unsynchronisation flag is copied onto every frame, so each
    // frame's data is decoded on its own later.
    if (!version3 && tag_.unsynchronised_) format |= kUnsynchronisation;
    // Extra data in front of the frame's data, counted in its size.
    const bool compressedV3 = version3 && (format & kCompression);
    const bool dataLength = !version3 && (format & kDataLengthIndicator);
    // Example: a 2.4 frame with grouping and a data length indicator has 1 + 4 = 5 extra bytes,
    // and a compressed, encrypted, grouped 2.3 frame has 4 + 1 + 1 = 6; neither exceeds the
    // 10-byte extra buffer below.
    const std::size_t extraSize = (compressedV3 ? 4 : 0) + ((format & kEncryption) ? 1 : 0) +
                                  ((format & kGrouping) ? 1 : 0) + (dataLength ? 4 : 0);
    if (extraSize > frameSize) return kInconsistent;

    // The id passed IsFrameId above, so AddFrame returns a valid position.
    Id3v2Frame& frame = tag_.frames_.Frame(tag_.frames_.AddFrame(id));
    frame.statusFlags = version3 ? MapStatusFlagsV3(header[8]) : header[8];
    frame.formatFlags = frame.loadedFormatFlags = format;
    // Counted from the tag's start, so the ten header bytes are added to the body position.
    frame.headerOffset = std::uint32_t(kId3v2HeaderSize + position_);
    std::uint64_t at = position_ + kId3v2HeaderSize;
    std::array<std::uint8_t, 10> extra{};
    // frameEnd fits in the body and extraSize fits in frameSize, so this read is never clamped.
    const auto extraBytes = Body(at, extraSize);
    if (!extraBytes) return kReadError;
    std::copy(extraBytes->begin(), extraBytes->end(), extra.begin());
    at += extraSize;
    const auto dataSize = std::uint32_t(frameSize - extraSize);
    // The stored size, replaced below when the frame declares its decoded length.
    frame.dataLength = dataSize;
    std::size_t next = 0;
    // The extra fields come in a different order per version: 2.3 has data length, encryption
    // method, then group id; 2.4 has group id, encryption method, then data length.
    if (version3) {
        if (compressedV3) {
            frame.dataLength = LoadBE32(extra.data());
            next = 4;
        }
        if (format & kEncryption) frame.encryptionMethod = extra[next++];
        if (format & kGrouping) frame.groupId = extra[next++];
    } else {
        if (format & kGrouping) frame.groupId = extra[next++];
        if (format & kEncryption) frame.encryptionMethod = extra[next++];
        if (dataLength) frame.dataLength = LoadSyncsafe32(extra.data() + next);
    }

    // Only a file-backed body defers large frames, by recording their file offset and size for
    // TFrameIndex::FrameData. Offsets in a decoded in-memory body do not match file positions, so
    // such frames are always copied.
    if (!bodyInMemory_ && dataSize > kLargestCopiedFrame) {
        frame.deferredOffset = bodyStart_ + std::int64_t(at);
        frame.deferredSize = dataSize;
    } else {
        const auto data = Body(at, dataSize);
        if (!data) return kReadError;
        frame.data.assign(data->begin(), data->end());
    }
    position_ = frameEnd;
    return 0;
}

std::uint16_t Id3v2Loader::ReadFrameVersion2(std::span<const std::uint8_t, kId3v2HeaderSize> header) {
    const std::string_view oldId(reinterpret_cast<const char*>(header.data()), 3);
    // Appending "0" lets the four-character check test the three-letter id, e.g. "TT2" is checked
    // as "TT20".
    if (!TFrameIndex::IsFrameId(std::string(oldId) + "0")) return kInvalidFrameId;
    // A 24-bit big-endian size, e.g. 00 01 00 gives 256.
    const std::uint64_t frameSize = std::uint64_t(header[3]) << 16 | std::uint64_t(header[4]) << 8 | header[5];
    const std::uint64_t frameEnd = position_ + kFrameHeaderSizeV2 + frameSize;
    if (frameEnd > bodySize_) return kInconsistent;
    const std::string_view id = FrameIdOfVersion2(oldId);
    // Unmapped frames are still size-checked above, and the cursor moves past them.
    if (!id.empty()) {
        const auto data = Body(position_ + kFrameHeaderSizeV2, std::size_t(frameSize));
        if (!data) return kReadError;
        Id3v2Frame& frame = tag_.frames_.Frame(tag_.frames_.AddFrame(id));
        frame.headerOffset = std::uint32_t(kId3v2HeaderSize + position_);
        frame.dataLength = std::uint32_t(frameSize);
        frame.data.assign(data->begin(), data->end());
    }
    position_ = frameEnd;
    return 0;
}

void Id3v2Loader::ReportProgress() {
    // The share of the tag passed so far, counting its header: header 10, body 990 and cursor 490
    // give 500 * 100 / 1000 = 50.
    tag_.progress_ = int((kId3v2HeaderSize + position_) * 100 / (kId3v2HeaderSize + bodySize_));
}

}  // namespace velmora
