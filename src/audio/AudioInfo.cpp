/*
 * Decides whether a region of a file holds MPEG audio and how long it plays. AnalyseStream resets
 * the state, lets FindFirstHeader set firstFramePos_ and frameHeader_, and checks that a header
 * decodes where the first frame ends. Only a confirmed header leads on to the Xing read. The ID3v1
 * search and the byte count for the duration both start from the first frame. ReadFromFile runs
 * this over a whole file and adds size, date and attributes afterwards.
 */
#include "audio/AudioInfo.h"

#include "audio/ByteOrder.h"
#include "audio/MpegVbrLength.h"
#include "platform/RoundHalfEven.h"

#include <algorithm>
#include <cstring>

namespace velmora {
namespace {

constexpr std::int64_t kBlock = 128;
// Windows overlap by four bytes, the length of a frame header, so a header split across a block
// boundary is still seen.
constexpr std::int64_t kOverlap = 4;

}  // namespace

void TAudioInfo::Reset() {
    frameHeader_ = TMpegFrameHdr();
    firstFramePos_ = -1;
    isVbr_ = false;
    durationMs_ = 0;
    id3v1_.Load({});
    fileSize_ = -1;
    fileDate_ = -1;
    fileAttr_ = 0;
}

void TAudioInfo::ReadFromFile(const FileLocation& name) {
    Reset();
    if (name.Bytes().trimmed().isEmpty()) return;
    AudioFile file;
    if (!file.Open(name)) return;
    AnalyseStream(file, 0, file.Size());
    fileSize_ = file.Size();
    fileDate_ = file.ModifiedTime();
    const QByteArray& path = name.Bytes();
    const bool hidden = path.mid(path.lastIndexOf('/') + 1).startsWith('.');
    fileAttr_ = (file.OwnerMayWrite() ? 0 : kReadOnly) | (hidden ? kHidden : 0);
}

void TAudioInfo::AnalyseStream(AudioFile& file, std::int64_t start, std::int64_t length) {
    Reset();
    // Clamps the region to what the file holds: start 100 and length 5000 in a 1000-byte file give
    // 900, and a start past the end gives 0.
    const std::int64_t len = std::max<std::int64_t>(0, std::min(length, file.Size() - start));
    FindFirstHeader(file, start, len);
    if (frameHeader_.IsValid()) {
        // A free-format header (bit-rate index 0) has a frame length of its padding only, so it
        // is confirmed by the header at that place, usually itself.
        const std::int64_t next = firstFramePos_ + frameHeader_.FrameLength();
        if (next > len) {
            // The end cuts the first frame short: a file truncated there holds no audio at all.
            frameHeader_.Invalidate();
        } else if (next + 4 < len) {
            std::uint8_t bytes[4];
            // A failed read returns with the header still valid, no Xing check and a duration of
            // 0.
            if (!file.ReadExact(start + next, bytes, sizeof bytes)) return;
            if (!TMpegFrameHdr().Decode(bytes)) frameHeader_.Invalidate();
        }
    }
    const bool valid = frameHeader_.IsValid();
    std::uint32_t xingFrames = 0;
    if (valid) isVbr_ = ReadXingFrameCount(file, start, len, xingFrames);

    const std::int64_t tagSearchStart = valid ? firstFramePos_ + frameHeader_.FrameLength() : 0;
    id3v1_.LoadFromStream(file, start + tagSearchStart, len - tagSearchStart);
    const std::int64_t audio = len - firstFramePos_ - (id3v1_.Exists() ? std::int64_t(kId3v1Size) : 0);
    if (isVbr_) {
        const TMpegFrameHdr& header = frameHeader_;
        const MpegVbrLength vbr =
            MpegVbrLengthOf(header.Version(), header.Layer(), header.SampleRate(), xingFrames, audio, len);
        durationMs_ = vbr.seconds * 1000;
        return;
    }
    const std::int64_t bitRate = frameHeader_.BitRateBps();  // 0 for free format: no duration
    // Integer division gives whole seconds before scaling: 4,100,000 audio bytes at 128000 bit/s
    // give 32,800,000 / 128000 = 256 s, so 256000 ms.
    durationMs_ = valid && audio > 0 && bitRate > 0 ? audio * 8 / bitRate * 1000 : 0;
}

void TAudioInfo::FindFirstHeader(AudioFile& file, std::int64_t start, std::int64_t len) {
    // One read covers every block the search can reach.
    const std::int64_t reach = std::min(len, std::int64_t(MaxScan) + kBlock);
    const std::span<const std::uint8_t> bytes = file.Read(start, std::size_t(std::max<std::int64_t>(0, reach)));
    std::int64_t consumed = 0;
    std::int64_t carry = 0;
    // The first window is 128 bytes from consumed. Later windows start four bytes back and add 124
    // new bytes, so every window stays within the MaxScan plus one block already read.
    while (consumed < MaxScan && consumed < len) {
        const std::int64_t count = std::min(kBlock - carry, len - consumed);
        if (consumed + count > std::int64_t(bytes.size())) return;  // the read fell short
        const int found = frameHeader_.FindHeader(bytes.subspan(std::size_t(consumed - carry), std::size_t(carry + count)));
        if (found >= 0) {
            // Maps the window index back to the region: found 10 in the window starting at 124
            // (consumed 128, carry 4) gives 134.
            firstFramePos_ = found + consumed - carry;
            return;
        }
        consumed += count;
        carry = kOverlap;
    }
}

bool TAudioInfo::ReadXingFrameCount(AudioFile& file, std::int64_t start, std::int64_t len, std::uint32_t& frames) {
    const std::int64_t at = firstFramePos_ + MpegXingOffset(frameHeader_.Version(), frameHeader_.ChannelMode());
    std::uint8_t xing[12];
    // Twelve bytes are needed: the tag, four flag bytes and the frame count. A region that ends
    // sooner has no Xing header.
    if (at + 12 >= len || !file.ReadExact(start + at, xing, sizeof xing) || std::memcmp(xing, "Xing", 4) != 0) {
        return false;
    }
    // Bit 0 of the last flag byte says a frame count follows. Without it the header still marks
    // the stream as variable rate, with 0 frames.
    frames = (xing[7] & 1) ? LoadBE32(xing + 8) : 0;
    return true;
}

}  // namespace velmora
