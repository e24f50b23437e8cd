#include "audio/Mp4Audio.h"

#include "audio/ByteOrder.h"
#include "audio/Flac.h"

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
constexpr std::int64_t kOpusRate = 48000;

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

// Where the track's first chunk of media data lies (stco, or co64 for large files); 0 when unknown.
std::int64_t FirstChunkOffset(Bytes stbl) {
    if (const Bytes stco = Child(stbl, "stco"); stco.size() >= 12 && LoadBE32(stco.data() + 4) > 0) {
        return LoadBE32(stco.data() + 8);
    }
    if (const Bytes co64 = Child(stbl, "co64"); co64.size() >= 16 && LoadBE32(co64.data() + 4) > 0) {
        return std::int64_t(std::min<std::uint64_t>(LoadBE64(co64.data() + 8), std::uint64_t(1) << 62));
    }
    return 0;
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

// Bits of a byte string, most significant first; reading past the end gives zeros.
class BitReader {
public:
    explicit BitReader(Bytes bytes) : bytes_(bytes) {}
    std::uint32_t Take(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++position_) {
            const std::size_t byte = position_ / 8;
            const int bit = byte < bytes_.size() ? bytes_[byte] >> (7 - position_ % 8) & 1 : 0;
            value = value << 1 | std::uint32_t(bit);
        }
        return value;
    }
    std::size_t Left() const { return bytes_.size() * 8 > position_ ? bytes_.size() * 8 - position_ : 0; }
    bool Overrun() const { return position_ > bytes_.size() * 8; }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
};

constexpr std::int64_t kAacRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                        22050, 16000, 12000, 11025, 8000, 7350};

// Audio object types of an AudioSpecificConfig (ISO/IEC 14496-3).
constexpr int kObjectSbr = 5;
constexpr int kObjectPs = 29;
constexpr int kObjectLayer1 = 32;
constexpr int kObjectLayer3 = 34;
constexpr std::uint32_t kSyncSbr = 0x2B7;
constexpr std::uint32_t kSyncPs = 0x548;

int ObjectType(BitReader& bits) {
    const int type = int(bits.Take(5));
    return type == 31 ? 32 + int(bits.Take(6)) : type;
}

std::int64_t SamplingFrequency(BitReader& bits) {
    const std::uint32_t index = bits.Take(4);
    if (index == 15) return bits.Take(24);
    return index < 13 ? kAacRates[index] : 0;
}

// The channel count of an AudioSpecificConfig's channel configuration (1..7).
int ChannelsOfConfiguration(int configuration) {
    return configuration == 7 ? 8 : configuration >= 1 && configuration <= 6 ? configuration : 0;
}

bool HasGeneralAudioConfig(int type) {
    return (type >= 1 && type <= 4) || type == 6 || type == 7 || (type >= 17 && type <= 23 && type != 18);
}

struct AudioConfig {
    int objectType = 0;
    std::int64_t sbrRate = 0;  // the output rate of spectral band replication; 0 without
    int channels = 0;          // 0 when the configuration leaves it to the sample entry
};

// What an AudioSpecificConfig says of the output: the rate of its SBR extension when there is one,
// signalled by the object type (HE-AAC 5, or 29 with parametric stereo) or by the extension sync
// word behind the general audio configuration; parametric stereo turns one channel into two.
AudioConfig ReadAudioSpecificConfig(Bytes bytes) {
    BitReader bits(bytes);
    AudioConfig config;
    config.objectType = ObjectType(bits);
    SamplingFrequency(bits);  // the core's, which the sample entry holds too
    const int configuration = int(bits.Take(4));
    bool parametricStereo = false;
    if (config.objectType == kObjectSbr || config.objectType == kObjectPs) {
        parametricStereo = config.objectType == kObjectPs;
        config.sbrRate = SamplingFrequency(bits);
        config.objectType = ObjectType(bits);
    } else if (HasGeneralAudioConfig(config.objectType) && configuration != 0) {
        // frame length, core coder delay, extension flags: then the backward-compatible signalling
        bits.Take(1);
        if (bits.Take(1)) bits.Take(14);
        const bool extension = bits.Take(1);
        if (config.objectType == 6 || config.objectType == 20) bits.Take(3);
        if (extension) {
            if (config.objectType == 22) bits.Take(16);
            if (config.objectType >= 17) bits.Take(3);
        }
        if (config.objectType >= 17) bits.Take(2);  // error protection configuration
        if (bits.Left() >= 16 && bits.Take(11) == kSyncSbr && ObjectType(bits) == kObjectSbr && bits.Take(1)) {
            config.sbrRate = SamplingFrequency(bits);
            if (bits.Left() >= 12 && bits.Take(11) == kSyncPs) parametricStereo = bits.Take(1);
        }
    }
    if (bits.Overrun()) return {};
    config.channels = ChannelsOfConfiguration(configuration);
    if (parametricStereo && config.channels == 1) config.channels = 2;
    return config;
}

// MPEG-4 object type indications of the decoder configuration (ISO/IEC 14496-1 and the MP4
// registration authority).
constexpr std::uint8_t kIndicationAac = 0x40;
constexpr std::uint8_t kIndicationMpeg2AacFirst = 0x66;
constexpr std::uint8_t kIndicationMpeg2AacLast = 0x68;
constexpr std::uint8_t kIndicationMpeg2Audio = 0x69;
constexpr std::uint8_t kIndicationMpeg1Audio = 0x6B;

struct DecoderConfig {
    std::uint8_t indication = 0;
    std::int64_t averageBitRate = 0;
    AudioConfig audio;
};

// The decoder configuration of an esds body: the ES descriptor, its decoder configuration
// descriptor (object type, average bit rate) and the AudioSpecificConfig in it.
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
    config.indication = esds[at];
    config.averageBitRate = LoadBE32(esds.data() + at + 9);
    at += 13;
    if (at >= esds.size() || esds[at++] != 0x05) return config;
    const std::size_t length = DescriptorLength(esds, at);
    if (at >= esds.size()) return config;
    config.audio = ReadAudioSpecificConfig(esds.subspan(at, std::min(length, esds.size() - at)));
    return config;
}

// AC-3 channel counts by audio coding mode, without the low-frequency channel.
constexpr int kAc3Channels[8] = {2, 1, 2, 3, 3, 4, 4, 5};
constexpr std::int64_t kAc3Rates[3] = {48000, 44100, 32000};
// Channels of each location bit of an E-AC-3 dependent substream, from the highest bit down.
constexpr int kEac3LocationChannels[9] = {2, 2, 1, 1, 2, 2, 2, 1, 1};

// The dac3 box: sample rate code, stream identification, service mode, coding mode, LFE flag.
void ReadAc3Config(Bytes dac3, AudioStreamInfo& info) {
    if (dac3.size() < 3) return;
    BitReader bits(dac3);
    const std::uint32_t rateCode = bits.Take(2);
    bits.Take(8);
    const int channels = kAc3Channels[bits.Take(3)] + int(bits.Take(1));
    if (rateCode < 3) info.sampleRate = kAc3Rates[rateCode];
    info.channels = channels;
}

// The dec3 box: the data rate and substream count, then the first independent substream's
// rate, coding mode and LFE flag, and the channel locations of its dependent substreams.
void ReadEac3Config(Bytes dec3, AudioStreamInfo& info) {
    if (dec3.size() < 5) return;
    BitReader bits(dec3);
    bits.Take(16);
    const std::uint32_t rateCode = bits.Take(2);
    bits.Take(10);
    int channels = kAc3Channels[bits.Take(3)] + int(bits.Take(1));
    bits.Take(3);
    if (bits.Take(4) != 0) {
        const std::uint32_t locations = bits.Take(9);
        for (int bit = 0; bit < 9; ++bit) {
            if (locations >> (8 - bit) & 1) channels += kEac3LocationChannels[bit];
        }
    }
    if (rateCode < 3) info.sampleRate = kAc3Rates[rateCode];
    info.channels = channels;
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
            if (codec_ == Codec::kMpegAudio) ReadFirstMpegFrame(file);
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
    const Bytes stbl = Child(Child(mdia, "minf"), "stbl");
    ReadSampleEntry(Child(stbl, "stsd"));
    if (codec_ == Codec::kNone) return;
    firstChunkOffset_ = FirstChunkOffset(stbl);
    if (!TimescaleAndDuration(Child(mdia, "mdhd"), trackTimescale_, trackDuration_)) trackTimescale_ = 0;
    if (info_.sampleRate == 0) info_.sampleRate = trackTimescale_;
}

void TMp4Audio::ReadSampleEntry(Bytes stsd) {
    if (stsd.size() < 8) return;
    ForEachAtom(stsd.subspan(8), [&](const std::uint8_t* type, Bytes entry) {
        if (entry.size() < kSampleEntryChildren[0]) return false;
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
        codec_ = ReadCodecConfig(type, children);
        return false;
    });
}

TMp4Audio::Codec TMp4Audio::ReadCodecConfig(const std::uint8_t* type, Bytes children) {
    if (IsType(type, "mp4a")) {
        const DecoderConfig config = ReadEsds(Child(children, "esds"));
        averageBitRate_ = config.averageBitRate;
        if (config.indication == kIndicationMpeg1Audio || config.indication == kIndicationMpeg2Audio) {
            return Codec::kMpegAudio;
        }
        const AudioConfig& audio = config.audio;
        if (audio.objectType >= kObjectLayer1 && audio.objectType <= kObjectLayer3) return Codec::kMpegAudio;
        if (audio.channels != 0) info_.channels = audio.channels;
        if (audio.sbrRate != 0) info_.sampleRate = audio.sbrRate;
        const bool aac = config.indication == kIndicationAac ||
                         (config.indication >= kIndicationMpeg2AacFirst && config.indication <= kIndicationMpeg2AacLast);
        // An entry without a decoder configuration has always been taken for AAC.
        return aac || config.indication == 0 ? Codec::kAac : Codec::kNone;
    }
    if (IsType(type, ".mp3")) return Codec::kMpegAudio;
    if (IsType(type, "alac")) {
        const Bytes config = Child(children, "alac");
        if (config.size() < 28) return Codec::kNone;
        info_.bitsPerSample = config[9];
        info_.channels = config[13];
        averageBitRate_ = LoadBE32(config.data() + 20);
        info_.sampleRate = LoadBE32(config.data() + 24);
        return Codec::kAlac;
    }
    if (IsType(type, "fLaC")) {
        // A full box of metadata blocks as in a native stream, STREAMINFO first.
        const Bytes blocks = Child(children, "dfLa");
        if (blocks.size() < 8 || (blocks[4] & 0x7F) != 0) return Codec::kNone;
        AudioStreamInfo streamInfo;
        if (!ReadFlacStreamInfo(blocks.subspan(8), streamInfo)) return Codec::kNone;
        info_.sampleRate = streamInfo.sampleRate;
        info_.channels = streamInfo.channels;
        info_.bitsPerSample = streamInfo.bitsPerSample;
        return Codec::kFlac;
    }
    if (IsType(type, "Opus")) {
        // Version, output channel count, pre-skip, input rate; the output rate is always 48 kHz.
        const Bytes config = Child(children, "dOps");
        if (config.size() >= 2 && config[1] != 0) info_.channels = config[1];
        info_.sampleRate = kOpusRate;
        return Codec::kOpus;
    }
    if (IsType(type, "ac-3")) {
        ReadAc3Config(Child(children, "dac3"), info_);
        return Codec::kAc3;
    }
    if (IsType(type, "ec-3")) {
        ReadEac3Config(Child(children, "dec3"), info_);
        return Codec::kEac3;
    }
    return Codec::kNone;
}

void TMp4Audio::ReadFirstMpegFrame(AudioFile& file) {
    std::uint8_t header[4];
    if (firstChunkOffset_ > 0 && file.ReadExact(firstChunkOffset_, header, sizeof header)) {
        mpegFrame_.Decode(header);
    }
    if (mpegFrame_.IsValid()) info_.sampleRate = mpegFrame_.SampleRate();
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
