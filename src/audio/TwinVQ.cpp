/*
 * Reads a TwinVQ file. ReadFromFile checks the 12-byte signature and takes channels, bit rate,
 * sample rate and a duration from the 40-byte header. ReadChunks then walks the chunks from byte
 * 16 and copies the five texts it knows. Each chunk has a four-character name followed by a size
 * field.
 */
#include "audio/TwinVQ.h"

#include "audio/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

constexpr std::size_t kHeaderSize = 40;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kMaxTextBytes = 250;
constexpr std::int64_t kFirstChunk = 16;

// Header numbers are big-endian 32-bit fields of which only the low 16 bits count.
int Field(const std::uint8_t* header, int offset) { return header[offset + 2] << 8 | header[offset + 3]; }

}  // namespace

bool TTwinVQ::ReadFromFile(const FileLocation& path) {
    *this = TTwinVQ();
    AudioFile file(path);
    std::uint8_t header[kHeaderSize];
    if (!file.ReadExact(0, header, kHeaderSize)) return false;
    // A file with another signature still returns true, but valid_ stays false.
    if (std::memcmp(header, "TWIN97012000", 12) != 0) return true;
    valid_ = true;
    const int channelField = Field(header, 24);
    // A field of 0 means mono and 1 means stereo; anything else gives 0 channels, which HasErrors
    // reports.
    channels_ = channelField == 0 ? 1 : channelField == 1 ? 2 : 0;
    bitRate_ = Field(header, 28);
    const int rateField = Field(header, 32);
    // The rate is stored in kHz: 11, 22 and 44 stand for 11025, 22050 and 44100, and any other
    // value n gives n*1000.
    sampleRate_ = rateField == 11 ? 11025 : rateField == 22 ? 22050 : rateField == 44 ? 44100 : rateField * 1000;
    fileSize_ = file.Size();
    // The audio bytes are the file size less the field at offset 12 and 20 more bytes, divided by
    // bytes per second: 960,120 bytes with a field of 100 at 96 kbit/s give 960000/12000 = 80 s.
    if (bitRate_ > 0) duration_ = double(std::llabs(fileSize_ - Field(header, 12) - 20)) / (125.0 * bitRate_);
    ReadChunks(file);
    return true;
}

void TTwinVQ::ReadChunks(AudioFile& file) {
    std::int64_t offset = kFirstChunk;
    while (offset < fileSize_) {
        std::uint8_t chunk[kChunkHeaderSize];
        if (!file.ReadExact(offset, chunk, kChunkHeaderSize)) return;
        // The walk ends at the DATA chunk, at a name holding a control byte, or at a failed read.
        if (std::memcmp(chunk, "DATA", 4) == 0 || std::any_of(chunk, chunk + 4, [](std::uint8_t c) { return c < 32; })) {
            return;
        }
        // Only the low 16 bits of the size count, so a chunk holds at most 65535 bytes.
        const std::int64_t dataSize = Field(chunk, 4);
        const std::int64_t dataOffset = offset + std::int64_t(kChunkHeaderSize);
        std::string* text = nullptr;
        if (std::memcmp(chunk, "NAME", 4) == 0) text = &title_;
        else if (std::memcmp(chunk, "COMT", 4) == 0) text = &comment_;
        else if (std::memcmp(chunk, "AUTH", 4) == 0) text = &author_;
        else if (std::memcmp(chunk, "(c) ", 4) == 0) text = &copyright_;
        else if (std::memcmp(chunk, "FILE", 4) == 0) text = &originalFile_;
        if (text) {
            // At most 250 bytes of a text are kept, and the rest is passed over by the offset step
            // below.
            const std::size_t length = std::size_t(std::min<std::int64_t>(dataSize, kMaxTextBytes));
            const auto bytes = file.Read(dataOffset, length);
            if (bytes.size() != length) return;
            text->assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        // Unknown chunks are skipped by their size; even a size of 0 moves on by the 8-byte chunk
        // header, so the walk always advances.
        offset = dataOffset + dataSize;
    }
}

bool TTwinVQ::HasErrors() const {
    return channels_ == 0 || bitRate_ < 8 || bitRate_ > 96 || sampleRate_ < 8000 || sampleRate_ > 44100 ||
           duration_ < 0.1 || duration_ > 10000;
}

}  // namespace velmora
