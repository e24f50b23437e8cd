/*
 * Parses a RIFF or RF64 WAVE file, which may sit behind ID3v2 tags, into the TWAVfile fields.
 * ReadFromFile checks the 12-byte form header. ReadChunks then walks the chunks once and fills the
 * format fields, the place and size of the data chunk, and the place of the id3 chunk. It hands
 * any LIST INFO body to ReadInfo for the tag texts. Duration combines these fields afterwards, so
 * it only gives a time after a successful ReadFromFile.
 */
#include "audio/WavFile.h"

#include "audio/AudioStreamInfo.h"
#include "audio/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace velmora {

namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr int kMaxChunks = 256;
constexpr std::size_t kMaxInfoBytes = 64 << 10;  // texts only; anything larger is not read
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr std::uint64_t kMaxSize = std::uint64_t(1) << 62;  // no file is larger; offsets stay far from overflow

// The 64-bit ds64 sizes are two little-endian 32-bit halves, the low one first.
std::uint64_t LoadLE64(const std::uint8_t* p) { return LoadLE32(p) | std::uint64_t(LoadLE32(p + 4)) << 32; }

bool IsId(const std::uint8_t* p, std::string_view id) { return std::memcmp(p, id.data(), 4) == 0; }

// The field of an INFO item; empty for items that hold none of the catalogue's texts.
std::string_view InfoField(const std::uint8_t* id) {
    // ITRK and IPRT both fill the track field; the search returns at the first matching entry.
    static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
        {"INAM", "title"}, {"IART", "artist"}, {"IPRD", "album"}, {"ITRK", "track"},
        {"IPRT", "track"}, {"ICRD", "year"},   {"ICMT", "comment"},
    };
    for (const auto& [item, field] : kFields) {
        if (IsId(id, item)) return field;
    }
    return {};
}

}  // namespace

bool TWAVfile::ReadFromFile(const FileLocation& path) {
    *this = TWAVfile();
    AudioFile file(path);
    const std::int64_t start = SkipId3v2Tags(file);
    std::uint8_t header[kHeaderSize];
    if (!file.ReadExact(start, header, kHeaderSize)) return false;
    const bool rf64 = IsId(header, "RF64");
    // A file of another kind is not an error: true is returned while Valid stays false.
    if ((!IsId(header, "RIFF") && !rf64) || !IsId(header + 8, "WAVE")) return true;
    // The RIFF size counts from byte 8, so the form ends 8 bytes past it: a size of 36 at start 0
    // gives 44. In RF64 the ds64 chunk overwrites this.
    fileSize_ = start + std::int64_t(LoadLE32(header + 4)) + 8;
    // Only mono and stereo count as valid; any other channel count resets everything as if no WAVE
    // were found.
    if (!ReadChunks(file, start, rf64) || (channels_ != 1 && channels_ != 2)) {
        *this = TWAVfile();
        return true;
    }
    valid_ = true;
    streamStart_ = start;
    // A header may claim more than the file holds; the audio behind it cannot.
    fileSize_ = std::min(fileSize_, file.Size());
    // Without a data chunk, the audio is taken to follow a canonical 44-byte header.
    if (dataOffset_ < 0) dataOffset_ = start + std::int64_t(kHeaderSize);
    return true;
}

bool TWAVfile::ReadChunks(AudioFile& file, std::int64_t start, bool rf64) {
    bool hasFormat = false;
    // The chunks begin behind "RIFF", the size and "WAVE".
    std::int64_t offset = start + 12;
    // kMaxChunks bounds the walk when chunk sizes are junk.
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        std::uint8_t header[kChunkHeaderSize];
        if (!file.ReadExact(offset, header, sizeof header)) break;
        const std::int64_t body = offset + std::int64_t(kChunkHeaderSize);
        std::uint64_t size = LoadLE32(header + 4);
        // ds64 holds the 64-bit RIFF size and then the 64-bit data size; it comes before the data
        // chunk, whose 32-bit size it replaces.
        if (IsId(header, "ds64") && rf64 && size >= 16) {
            std::uint8_t sizes[16];
            if (!file.ReadExact(body, sizes, sizeof sizes)) break;
            fileSize_ = start + std::int64_t(std::min(LoadLE64(sizes), kMaxSize)) + 8;
            dataSize_ = LoadLE64(sizes + 8);
        } else if (IsId(header, "fmt ") && size >= 16 && !hasFormat) {
            std::uint8_t format[16];
            if (!file.ReadExact(body, format, sizeof format)) break;
            channels_ = LoadLE16(format + 2);
            sampleRate_ = LoadLE32(format + 4);
            // Only the low byte of the 16-bit bits-per-sample field is read.
            bitsPerSample_ = format[14];
            hasFormat = true;
        } else if (IsId(header, "data") && dataOffset_ < 0) {
            dataOffset_ = body;
            // In RF64, a data chunk of unknown size takes the ds64 size. Without a ds64 chunk that
            // size is still 0 here, so the walk stops.
            if (rf64 && size == kUnknownSize) size = dataSize_;
            dataSize_ = size == kUnknownSize ? 0 : size;
            // Behind a data chunk of unknown size there is nothing but audio.
            if (dataSize_ == 0) break;
            // The walk then skips the audio by its real size, not by the 32-bit placeholder.
            size = dataSize_;
        } else if (IsId(header, "LIST") && size >= 4 && size <= kMaxInfoBytes) {
            // Read may return fewer bytes than asked at the file's end; such a cut-off list is
            // dropped.
            const std::span<const std::uint8_t> list = file.Read(body, std::size_t(size));
            if (list.size() == size && IsId(list.data(), "INFO")) ReadInfo(list.subspan(4));
        } else if ((IsId(header, "id3 ") || IsId(header, "ID3 ")) && id3ChunkOffset_ == 0) {
            id3ChunkOffset_ = body;
        }
        // Chunks are padded to an even length: a chunk at 36 of size 17 has its body at 44 and the
        // next chunk at 62. The cap keeps the offset from overflowing on a huge 64-bit size.
        offset = body + std::int64_t(std::min(size + (size & 1), kMaxSize));
    }
    return hasFormat;
}

void TWAVfile::ReadInfo(std::span<const std::uint8_t> list) {
    while (list.size() >= kChunkHeaderSize) {
        const std::uint32_t size = LoadLE32(list.data() + 4);
        // A sub-chunk that claims more than remains ends the list; the loop condition keeps this
        // subtraction from wrapping.
        if (size > list.size() - kChunkHeaderSize) return;
        std::string_view text(reinterpret_cast<const char*>(list.data() + kChunkHeaderSize), size);
        // Each text ends at its first NUL, when it has one.
        text = text.substr(0, text.find('\0'));
        const std::string_view field = InfoField(list.data());
        if (!field.empty()) TakeTagField(tags_, field, text);
        // The padding byte of the last item may lie past the list, so the skip is clamped to what
        // remains.
        list = list.subspan(std::min<std::size_t>(list.size(), kChunkHeaderSize + size + (size & 1)));
    }
}

double TWAVfile::Duration() const {
    if (!valid_ || sampleRate_ == 0 || bitsPerSample_ == 0) return 0;
    // A RIFF size that ends before the audio begins gives no audio, not a negative time.
    const std::int64_t toEnd = std::max<std::int64_t>(0, fileSize_ - dataOffset_);
    // A known data size is still cut to the RIFF end; a size of 0 means the audio runs to that
    // end.
    const std::int64_t audioBytes = dataSize_ == 0 ? toEnd : std::int64_t(std::min<std::uint64_t>(dataSize_, std::uint64_t(toEnd)));
    // 1764000 bytes at 44100 Hz, 16 bits and 2 channels give 1764000 × 8 / 1411200 = 10 s.
    return double(audioBytes) * 8 / (double(sampleRate_) * bitsPerSample_ * channels_);
}

}  // namespace velmora
