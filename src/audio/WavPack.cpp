#include "audio/WavPack.h"

#include "audio/ApeTag.h"
#include "audio/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace velmora {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kSearchBytes = 64 << 10;  // behind ID3v2 tags or wrapper junk
// The metadata comes first in a block, the audio behind it; its start is enough.
constexpr std::size_t kMetadataBytes = 4096;
constexpr int kMinVersion = 0x402;
constexpr int kMaxVersion = 0x410;
constexpr std::uint32_t kUnknownSamples = 0xFFFFFFFF;

constexpr std::uint32_t kFlagMono = 0x04;
constexpr std::uint32_t kFlagFloat = 0x80;
constexpr std::uint32_t kFlagInitialBlock = 0x800;
constexpr std::uint32_t kFlagFinalBlock = 0x1000;
constexpr std::uint32_t kFlagDsd = 0x80000000;
constexpr int kRateShift = 23;
constexpr std::int64_t kRates[15] = {6000, 8000, 9600, 11025, 12000, 16000, 22050, 24000,
                                     32000, 44100, 48000, 64000, 88200, 96000, 192000};

constexpr int kIdChannelInfo = 0x0D;
constexpr int kIdDsdBlock = 0x0E;
constexpr int kIdSampleRate = 0x27;
constexpr int kIdOddSize = 0x40;
constexpr int kIdLarge = 0x80;

// A DSD stream stores eight 1-bit samples a byte, at a byte rate of the header's rate shifted
// left by the first byte of its DSD block.
constexpr int kDsdBitsPerByte = 8;
constexpr int kMaxDsdShift = 8;

// A stream of unknown length ends with its last block: searched for backwards in steps of this
// size, over at most the largest block the format allows and the tags behind it.
constexpr std::int64_t kTailStep = 64 << 10;
constexpr std::int64_t kMaxTailSearch = 2 << 20;

// The sample count of the first 40-bit field, where all ones in the low 32 bits mean unknown.
std::optional<std::uint64_t> TotalSamples(const std::uint8_t* header) {
    const std::uint32_t low = LoadLE32(header + 12);
    if (low == kUnknownSamples) return std::nullopt;
    return std::uint64_t(low) + (std::uint64_t(header[11]) << 32) - header[11];
}

// Where the block's samples begin, counted from the start of the stream.
std::uint64_t BlockIndex(const std::uint8_t* header) {
    return std::uint64_t(LoadLE32(header + 16)) | std::uint64_t(header[10]) << 32;
}

bool IsBlockHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), "wvpk", 4) != 0) return false;
    const int version = LoadLE16(bytes.data() + 8);
    return version >= kMinVersion && version <= kMaxVersion;
}

}  // namespace

bool TWavPack::ReadFromFile(const FileLocation& path) {
    *this = TWavPack();
    AudioFile file(path);
    if (!file.IsOpen()) return false;
    info_.fileSize = file.Size();
    if (Read(file)) {
        ReadApeTag(file, info_.tags);
        info_.valid = true;
        return true;
    }
    const std::int64_t size = info_.fileSize;
    *this = TWavPack();
    info_.fileSize = size;
    return false;
}

bool TWavPack::Read(AudioFile& file) {
    const std::int64_t start = SkipId3v2Tags(file);
    const std::span<const std::uint8_t> head = file.Read(start, kSearchBytes);
    const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    const std::size_t found = text.find("wvpk");
    if (found == std::string_view::npos || head.size() - found < kHeaderSize) return false;
    std::uint8_t header[kHeaderSize];
    std::memcpy(header, head.data() + found, kHeaderSize);
    version_ = LoadLE16(header + 8);
    if (!IsBlockHeader(header)) return false;
    const std::uint32_t flags = LoadLE32(header + 24);
    info_.samples = TotalSamples(header).value_or(0);
    info_.bitsPerSample = (flags & kFlagFloat) ? 32 : int((flags & 0x03) + 1) * 8;
    info_.channels = (flags & kFlagMono) ? 1 : 2;
    const std::uint32_t rateIndex = (flags >> kRateShift) & 0x0F;
    if (rateIndex < 15) info_.sampleRate = kRates[rateIndex];
    // The first block's metadata holds the channel count of a multichannel stream and a rate
    // outside the table.
    const std::size_t blockSize = std::size_t(LoadLE32(header + 4)) + 8;
    if (blockSize > kHeaderSize) {
        const std::span<const std::uint8_t> block =
            file.Read(start + std::int64_t(found), std::min(blockSize, kMetadataBytes));
        if (block.size() > kHeaderSize) ReadMetadata(block.subspan(kHeaderSize));
    }
    if ((flags & (kFlagInitialBlock | kFlagFinalBlock)) == kFlagInitialBlock && info_.channels <= 2) {
        info_.channels = 0;  // more channels than one block holds, and no count for them
    }
    if (info_.sampleRate <= 0) return false;
    if (!TotalSamples(header)) info_.samples = SamplesUpToLastBlock(file);
    if (flags & kFlagDsd) {
        info_.bitsPerSample = 1;
        info_.sampleRate = (info_.sampleRate << dsdShift_) * kDsdBitsPerByte;
        info_.samples *= std::uint64_t(kDsdBitsPerByte);
    }
    info_.duration = double(info_.samples) / double(info_.sampleRate);
    info_.streamStart = start;
    return true;
}

void TWavPack::ReadMetadata(std::span<const std::uint8_t> block) {
    while (block.size() >= 2) {
        const int id = block[0];
        std::size_t size = std::size_t(block[1]) * 2;
        std::size_t header = 2;
        if (id & kIdLarge) {
            if (block.size() < 4) return;
            size = (std::size_t(block[1]) | std::size_t(block[2]) << 8 | std::size_t(block[3]) << 16) * 2;
            header = 4;
        }
        if (size > block.size() - header) return;
        const std::span<const std::uint8_t> data = block.subspan(header, (id & kIdOddSize) && size > 0 ? size - 1 : size);
        const int kind = id & 0x3F;
        if (kind == kIdChannelInfo && !data.empty()) info_.channels = data[0];
        if (kind == kIdDsdBlock && !data.empty() && data[0] <= kMaxDsdShift) dsdShift_ = data[0];
        if (kind == kIdSampleRate && data.size() >= 3) {
            info_.sampleRate = std::int64_t(data[0]) | std::int64_t(data[1]) << 8 | std::int64_t(data[2]) << 16;
        }
        block = block.subspan(header + size);
    }
}

std::uint64_t TWavPack::SamplesUpToLastBlock(AudioFile& file) {
    const std::int64_t lowest = std::max<std::int64_t>(0, file.Size() - kMaxTailSearch);
    for (std::int64_t end = file.Size(); end > lowest;) {
        // Each window overlaps the next one by a header, so no header is cut in two.
        const std::int64_t start = std::max(lowest, end - kTailStep);
        const std::span<const std::uint8_t> window = file.Read(start, std::size_t(end - start) + kHeaderSize);
        for (std::size_t at = window.size(); at-- > 0;) {
            const std::span<const std::uint8_t> header = window.subspan(at);
            // Blocks without audio (a trailer of the wrapper's chunks) say nothing of the length.
            if (!IsBlockHeader(header) || LoadLE32(header.data() + 20) == 0) continue;
            const std::uint64_t blockEnd = std::uint64_t(start) + at + LoadLE32(header.data() + 4) + 8;
            if (blockEnd <= std::uint64_t(file.Size())) return BlockIndex(header.data()) + LoadLE32(header.data() + 20);
        }
        end = start;
    }
    return 0;
}

}  // namespace velmora
