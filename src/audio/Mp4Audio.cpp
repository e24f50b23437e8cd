#include "audio/Mp4Audio.h"

#include "audio/ByteOrder.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace velmora {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr int kMaxTopLevelAtoms = 4096;
// Hours of audio need a few MiB of sample tables; a larger moov is taken for damage.
constexpr std::uint64_t kMaxMoovBytes = 64 << 20;
constexpr std::size_t kSampleEntryChildren[] = {28, 44, 64};  // by the sound description version

std::uint64_t LoadBE64(const std::uint8_t* p) { return std::uint64_t(LoadBE32(p)) << 32 | LoadBE32(p + 4); }
std::uint16_t LoadBE16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

bool IsType(const std::uint8_t* type, std::string_view name) { return std::memcmp(type, name.data(), 4) == 0; }

// The size of the atom whose header starts the bytes, within remaining bytes of its parent:
// 0 when the header is cut short or the size does not fit. headerSize receives 8 or 16.
std::uint64_t AtomSize(Bytes header, std::uint64_t remaining, std::size_t& headerSize) {
    if (header.size() < 8) return 0;
    std::uint64_t size = LoadBE32(header.data());
    headerSize = 8;
    if (size == 1) {
        if (header.size() < 16) return 0;
        size = LoadBE64(header.data() + 8);
        headerSize = 16;
    } else if (size == 0) {
        size = remaining;
    }
    return size < headerSize || size > remaining ? 0 : size;
}

// Calls visit(type, body) for each child atom of the bytes, in order; stops at the first atom
// whose size does not fit, and when visit returns false.
template <typename Visit>
void ForEachAtom(Bytes bytes, Visit visit) {
    while (bytes.size() >= 8) {
        std::size_t headerSize = 0;
        const std::uint64_t size = AtomSize(bytes, bytes.size(), headerSize);
        if (size == 0) return;
        if (!visit(bytes.data() + 4, bytes.subspan(headerSize, std::size_t(size) - headerSize))) return;
        bytes = bytes.subspan(std::size_t(size));
    }
}

// The body of the first child of that type; empty when there is none.
Bytes Child(Bytes bytes, std::string_view type) {
    Bytes found;
    ForEachAtom(bytes, [&](const std::uint8_t* childType, Bytes body) {
        if (!IsType(childType, type)) return true;
        found = body;
        return false;
    });
    return found;
}

// A full box's version; its body then starts 4 bytes in.
int Version(Bytes body) { return body.empty() ? -1 : body[0]; }

// Timescale and duration of an mvhd or mdhd body (versions 0 and 1).
bool TimescaleAndDuration(Bytes body, std::int64_t& timescale, std::uint64_t& duration) {
    if (Version(body) == 1 && body.size() >= 32) {
        timescale = LoadBE32(body.data() + 20);
        duration = LoadBE64(body.data() + 24);
    } else if (Version(body) == 0 && body.size() >= 20) {
        timescale = LoadBE32(body.data() + 12);
        duration = LoadBE32(body.data() + 16);
    } else {
        return false;
    }
    return timescale > 0;
}

// The length of an MPEG-4 descriptor (one to four bytes of seven bits); at moves past it.
std::size_t DescriptorLength(Bytes bytes, std::size_t& at) {
    std::size_t length = 0;
    for (int i = 0; i < 4 && at < bytes.size(); ++i) {
        const std::uint8_t byte = bytes[at++];
        length = length << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) break;
    }
    return length;
}

struct DecoderConfig {
    std::int64_t averageBitRate = 0;
    int channels = 0;  // 0 when the configuration leaves it to the sample entry
};

// The channel count of an AudioSpecificConfig's channel configuration (1..7).
int ChannelsOfConfiguration(int configuration) {
    return configuration == 7 ? 8 : configuration >= 1 && configuration <= 6 ? configuration : 0;
}

// The decoder configuration of an esds body: the ES descriptor, its decoder configuration
// descriptor (average bit rate) and the AudioSpecificConfig in it (object type, rate index,
// channel configuration, as bit fields).
DecoderConfig ReadEsds(Bytes esds) {
    DecoderConfig config;
    std::size_t at = 4;  // version and flags
    if (at >= esds.size() || esds[at++] != 0x03) return config;
    DescriptorLength(esds, at);
    if (at + 3 > esds.size()) return config;
    const std::uint8_t flags = esds[at + 2];
    at += 3;
    if (flags & 0x80) at += 2;
    if ((flags & 0x40) && at < esds.size()) at += 1 + esds[at];
    if (flags & 0x20) at += 2;
    if (at >= esds.size() || esds[at++] != 0x04) return config;
    DescriptorLength(esds, at);
    if (at + 13 > esds.size()) return config;
    config.averageBitRate = LoadBE32(esds.data() + at + 9);
    at += 13;
    if (at >= esds.size() || esds[at++] != 0x05) return config;
    DescriptorLength(esds, at);
    if (at + 5 > esds.size()) return config;
    std::uint64_t bits = 0;
    for (int i = 0; i < 5; ++i) bits = bits << 8 | esds[at + std::size_t(i)];
    int used = 5;
    if ((bits >> (40 - used) & 0x1F) == 31) used += 6;  // an escaped object type
    const int rateIndex = int(bits >> (40 - used - 4) & 0x0F);
    used += rateIndex == 15 ? 4 + 24 : 4;                // an explicit rate
    if (used + 4 <= 40) config.channels = ChannelsOfConfiguration(int(bits >> (40 - used - 4) & 0x0F));
    return config;
}

}  // namespace

bool TMp4Audio::ReadFromFile(const FileLocation& path) {
    *this = TMp4Audio();
    AudioFile file(path);
    if (!file.IsOpen()) return false;
    const std::int64_t fileSize = file.Size();
    if (!Read(file)) {
        *this = TMp4Audio();
        info_.fileSize = fileSize;
        return false;
    }
    info_.fileSize = fileSize;
    info_.valid = true;
    return true;
}

bool TMp4Audio::Read(AudioFile& file) {
    std::int64_t offset = 0;
    for (int atom = 0; atom < kMaxTopLevelAtoms; ++atom) {
        std::uint8_t header[16] = {};
        const std::uint64_t remaining = std::uint64_t(file.Size() - offset);
        const std::size_t headerBytes = std::size_t(std::min<std::uint64_t>(remaining, sizeof header));
        if (!file.ReadExact(offset, header, headerBytes)) return false;
        std::size_t headerSize = 0;
        const std::uint64_t size = AtomSize(Bytes(header, headerBytes), remaining, headerSize);
        if (size == 0 || (atom == 0 && !IsType(header + 4, "ftyp"))) return false;
        if (IsType(header + 4, "moov")) {
            if (size > kMaxMoovBytes) return false;
            std::vector<std::uint8_t> moov(std::size_t(size) - headerSize);
            if (!file.ReadExact(offset + std::int64_t(headerSize), moov.data(), moov.size())) return false;
            ReadMovie(moov);
            break;
        }
        offset += std::int64_t(size);
        if (offset >= file.Size()) return false;
    }
    if (codec_ == Codec::kNone || info_.sampleRate <= 0 || info_.channels <= 0 || trackTimescale_ <= 0) return false;
    if (trackTimescale_ == info_.sampleRate) info_.samples = trackDuration_;
    info_.duration = double(trackDuration_) / double(trackTimescale_);
    return true;
}

void TMp4Audio::ReadMovie(Bytes moov) {
    ForEachAtom(moov, [&](const std::uint8_t* type, Bytes body) {
        if (IsType(type, "trak") && codec_ == Codec::kNone) ReadTrack(body);
        else if (IsType(type, "udta")) ReadItems(body);
        return true;
    });
    if (trackTimescale_ == 0) TimescaleAndDuration(Child(moov, "mvhd"), trackTimescale_, trackDuration_);
}

void TMp4Audio::ReadTrack(Bytes trak) {
    const Bytes mdia = Child(trak, "mdia");
    const Bytes hdlr = Child(mdia, "hdlr");
    if (hdlr.size() < 12 || !IsType(hdlr.data() + 8, "soun")) return;
    ReadSampleEntry(Child(Child(Child(mdia, "minf"), "stbl"), "stsd"));
    if (codec_ == Codec::kNone) return;
    if (!TimescaleAndDuration(Child(mdia, "mdhd"), trackTimescale_, trackDuration_)) trackTimescale_ = 0;
    if (info_.sampleRate == 0) info_.sampleRate = trackTimescale_;
}

void TMp4Audio::ReadSampleEntry(Bytes stsd) {
    if (stsd.size() < 8) return;
    ForEachAtom(stsd.subspan(8), [&](const std::uint8_t* type, Bytes entry) {
        const bool aac = IsType(type, "mp4a");
        if ((!aac && !IsType(type, "alac")) || entry.size() < kSampleEntryChildren[0]) return false;
        const int version = LoadBE16(entry.data() + 8);
        if (version > 2 || entry.size() < kSampleEntryChildren[version]) return false;
        const Bytes children = entry.subspan(kSampleEntryChildren[version]);
        info_.channels = LoadBE16(entry.data() + 16);
        info_.sampleRate = LoadBE16(entry.data() + 24);  // the integer half of a 16.16 number
        if (version == 2) {
            double rate = 0;
            const std::uint64_t bits = LoadBE64(entry.data() + 32);
            std::memcpy(&rate, &bits, sizeof rate);
            info_.sampleRate = rate >= 1 && rate < 1e7 ? std::int64_t(rate) : 0;
            info_.channels = int(std::min<std::uint32_t>(LoadBE32(entry.data() + 40), 255));
        }
        if (aac) {
            codec_ = Codec::kAac;
            const DecoderConfig config = ReadEsds(Child(children, "esds"));
            averageBitRate_ = config.averageBitRate;
            if (config.channels != 0) info_.channels = config.channels;
            return false;
        }
        const Bytes config = Child(children, "alac");
        if (config.size() < 28) return false;
        codec_ = Codec::kAlac;
        info_.bitsPerSample = config[9];
        info_.channels = config[13];
        averageBitRate_ = LoadBE32(config.data() + 20);
        info_.sampleRate = LoadBE32(config.data() + 24);
        return false;
    });
}

void TMp4Audio::ReadItems(Bytes udta) {
    Bytes meta = Child(udta, "meta");
    // A full box (version and flags first) in MP4 files; QuickTime's has its children at once.
    if (meta.size() >= 8 && !IsType(meta.data() + 4, "hdlr")) meta = meta.subspan(4);
    ForEachAtom(Child(meta, "ilst"), [&](const std::uint8_t* type, Bytes item) {
        const Bytes data = Child(item, "data");
        if (data.size() < 8) return true;
        const Bytes value = data.subspan(8);  // behind the type and locale words
        const std::string_view text(reinterpret_cast<const char*>(value.data()), value.size());
        TagTexts& tags = info_.tags;
        if (IsType(type, "\xA9nam")) tags.title.assign(CutUtf8Bytes(text, kMaxTagTextBytes));
        else if (IsType(type, "\xA9" "ART")) tags.artist.assign(CutUtf8Bytes(text, kMaxTagTextBytes));
        else if (IsType(type, "\xA9" "alb")) tags.album.assign(CutUtf8Bytes(text, kMaxTagTextBytes));
        else if (IsType(type, "\xA9" "day")) tags.year.assign(CutUtf8Bytes(text, kMaxTagTextBytes));
        else if (IsType(type, "\xA9" "cmt")) tags.comment.assign(CutUtf8Bytes(text, kMaxTagTextBytes));
        else if (IsType(type, "trkn") && value.size() >= 4) tags.track = LoadBE16(value.data() + 2);
        return true;
    });
}

}  // namespace velmora
