/*
 * Builds MPEG audio test data as byte vectors: EmptyFrame asks TMpegFrameHdr for a header's frame
 * length and zero-fills the rest, and the frame builders then overwrite words in such a frame with
 * PutWord. Tag blocks are built by hand, and WriteBytes and ReadBytes move the bytes to and from
 * files.
 */
#include "support/MpegStream.h"

#include "audio/MpegFrameHdr.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace velmora::test {
namespace {

std::array<std::uint8_t, 4> WordBytes(std::uint32_t word) {
    return {std::uint8_t(word >> 24), std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)};
}

// A zero frame of the header with the frame's length taken from the decoder.
Bytes EmptyFrame(std::uint32_t header) {
    TMpegFrameHdr decoder;
    decoder.Decode(WordBytes(header));
    Bytes frame;
    AppendWord(frame, header);
    // A reported length below 4 leaves only the header word instead of wrapping the unsigned
    // count.
    AppendZeros(frame, std::size_t(std::max(decoder.FrameLength(), 4) - 4));
    return frame;
}

void PutWord(Bytes& bytes, std::size_t offset, std::uint32_t word) {
    const auto b = WordBytes(word);
    std::copy(b.begin(), b.end(), bytes.begin() + std::ptrdiff_t(offset));
}

// Channel mode sits in bits 6-7 of the header; Version passes bits 19-20 to MpegVersionFromId.
int ChannelMode(std::uint32_t header) { return int(header >> 6) & 3; }
int Version(std::uint32_t header) { return MpegVersionFromId(int(header >> 19) & 3); }

}  // namespace

void AppendWord(Bytes& bytes, std::uint32_t word) {
    const auto b = WordBytes(word);
    bytes.insert(bytes.end(), b.begin(), b.end());
}

void Append(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

void AppendZeros(Bytes& bytes, std::size_t count) { bytes.insert(bytes.end(), count, 0); }

Bytes MpegFrames(std::uint32_t header, int count) {
    Bytes bytes;
    const Bytes frame = EmptyFrame(header);
    for (int i = 0; i < count; ++i) Append(bytes, frame);
    return bytes;
}

Bytes XingFrame(std::uint32_t header, std::uint32_t flags, std::uint32_t frames, std::uint32_t scale) {
    Bytes frame = EmptyFrame(header);
    std::size_t at = std::size_t(MpegXingOffset(Version(header), ChannelMode(header)));
    PutWord(frame, at, 0x58696E67);  // "Xing"
    // Each announced field takes the next 4-byte word after the tag and flags; flag 4 only skips
    // its 100 bytes, which stay zero.
    PutWord(frame, at += 4, flags);
    if (flags & 1) PutWord(frame, at += 4, frames);
    // The byte count takes every frame as long as this one: a 417-byte frame with frames 10 gives
    // 4170, and frames 0 counts as one.
    if (flags & 2) PutWord(frame, at += 4, std::uint32_t(frame.size()) * std::max(frames, 1u));
    if (flags & 4) at += 100;
    if (flags & 8) PutWord(frame, at += 4, scale);
    return frame;
}

Bytes VbriFrame(std::uint32_t header, std::uint32_t frames) {
    Bytes frame = EmptyFrame(header);
    PutWord(frame, 36, 0x56425249);  // "VBRI"
    // The frame count is written 14 bytes after the VBRI tag.
    PutWord(frame, 36 + 14, frames);
    return frame;
}

Bytes Id3v2Tag(std::uint32_t bodySize) {
    Bytes tag = {'I', 'D', '3', 3, 0, 0};
    // Syncsafe size, most significant 7 bits first.
    for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(std::uint8_t((bodySize >> shift) & 0x7F));
    AppendZeros(tag, bodySize);
    return tag;
}

Bytes Id3v1Tag(const Id3v1Fields& fields) {
    Bytes block(128, 0);
    const auto put = [&](std::size_t offset, std::string_view text) {
        std::copy(text.begin(), text.end(), block.begin() + std::ptrdiff_t(offset));
    };
    put(0, "TAG");
    put(3, fields.title);
    put(33, fields.artist);
    put(63, fields.album);
    put(93, fields.year);
    put(97, fields.comment);
    // Negative values leave bytes 125 and 126 zero.
    if (fields.zeroByte >= 0) block[125] = std::uint8_t(fields.zeroByte);
    if (fields.trackByte >= 0) block[126] = std::uint8_t(fields.trackByte);
    block[127] = fields.genre;
    return block;
}

void WriteBytes(const QString& path, const Bytes& bytes) {
    QFile file(path);
    // A failed ASSERT only returns from this helper; the calling test goes on unless it checks for
    // a fatal failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
}

Bytes ReadBytes(const QString& path) {
    QFile file(path);
    // An unreadable file gives empty bytes.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

}  // namespace velmora::test
