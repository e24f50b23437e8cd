// The readers of today's formats that share AudioStreamInfo: FLAC (native and in Ogg), Ogg Opus,
// MP4 and WavPack, on real encoder output and on damaged or crafted files.
#include "audio/Flac.h"
#include "audio/Mp4Audio.h"
#include "audio/OggOpus.h"
#include "audio/WavPack.h"

#include "support/AudioFormatFiles.h"
#include "support/Id3v2Tags.h"
#include "support/MpegStream.h"
#include "support/ScratchDir.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <string>

namespace velmora {
namespace {

using namespace std::string_literals;
using test::LittleEndian;

std::string DataFile(const QString& relative) {
    const test::Bytes bytes = test::ReadBytes(test::TestDataPath("formats/" + relative));
    return {bytes.begin(), bytes.end()};
}

AudioStreamInfo ReadFlac(const FileLocation& path) { TFlac r; r.ReadFromFile(path); return r.Info(); }
AudioStreamInfo ReadOpus(const FileLocation& path) { TOggOpus r; r.ReadFromFile(path); return r.Info(); }
AudioStreamInfo ReadMp4(const FileLocation& path) { TMp4Audio r; r.ReadFromFile(path); return r.Info(); }
AudioStreamInfo ReadWavPack(const FileLocation& path) { TWavPack r; r.ReadFromFile(path); return r.Info(); }

TEST(StreamReadersTest, RealFilesAgreeWithTheEncoders) {
    const struct {
        const char* file;
        std::function<AudioStreamInfo(const FileLocation&)> read;
        std::int64_t rate;
        int channels, bits;
        std::uint64_t samples;
        double duration;
        const char* title;
        std::int32_t track;
    } cases[] = {
        {"flac_mono8k_id3v2.flac", ReadFlac, 8000, 1, 16, 12000, 1.5, "Песня", 4},  // behind an ID3v2 tag
        {"flac_stereo24_48k.flac", ReadFlac, 48000, 2, 24, 4800, 0.1, "", 0},
        {"oggflac_mono8k.oga", ReadFlac, 8000, 1, 16, 12000, 1.5, "Ogg FLAC", 0},
        // 1.5 s at 48 kHz; the encoder pads the last packet, the pre-skip (312) is taken off.
        {"opus_mono8k.opus", ReadOpus, 48000, 1, 0, 72312 - 312, 1.5065, "Τραγούδι", 11},
        {"opus_stereo_in_ogg.ogg", ReadOpus, 48000, 2, 0, 48312 - 312, 1.0065, "", 0},
        {"aac_mono22k_moov_end.m4a", ReadMp4, 22050, 1, 0, 45124, 45124 / 22050.0, "Мелодия", 5},
        {"aac_stereo44k_faststart.m4a", ReadMp4, 44100, 2, 0, 45124, 45124 / 44100.0, "", 0},
        {"alac_mono8k.m4a", ReadMp4, 8000, 1, 16, 12000, 1.5, "ALAC", 0},
        {"mp4_flac_mono8k.mp4", ReadMp4, 8000, 1, 16, 12000, 1.5, "FLAC in MP4", 0},
        // The track counts Opus at the input rate (8000 Hz), not the 48 kHz output: no samples.
        {"mp4_opus_mono8k.mp4", ReadMp4, 48000, 1, 0, 0, 1.5, "Opus in MP4", 0},
        {"mp4_mp3_stereo44k.m4a", ReadMp4, 44100, 2, 0, 44100 + 1105, 1.0, "MP3 in MP4", 0},
        {"mp4_ac3_51_48k.m4a", ReadMp4, 48000, 6, 0, 24336, 0.507, "AC-3", 0},
        {"mp4_eac3_stereo48k.m4a", ReadMp4, 48000, 2, 0, 24336, 0.507, "E-AC-3", 0},
        // The sample entry and the track keep the 22050 Hz core rate; the output has twice as many
        // samples, so none are counted.
        {"mp4_heaac_mono44k.m4a", ReadMp4, 44100, 1, 0, 0, 45124 / 22050.0, "Мелодия", 5},
        {"wavpack_mono8k.wv", ReadWavPack, 8000, 1, 16, 12000, 1.5, "Пісня", 2},
        {"wavpack_stereo24_48k.wv", ReadWavPack, 48000, 2, 24, 4800, 0.1, "", 0},
        // 10 s of DSD64 from a .dsf: the 1-bit rate, not the byte rate of the header (88200 Hz).
        {"wavpack_dsd64_stereo.wv", ReadWavPack, 2822400, 2, 1, 28224000, 10.0, "DSD", 0},
        // Written to a pipe: the header has no length, the last block tells it.
        {"wavpack_unknown_length.wv", ReadWavPack, 8000, 1, 16, 4000, 0.5, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = test::TestDataPath(QStringLiteral("formats/") + c.file);
        const AudioStreamInfo info = c.read(path);
        EXPECT_TRUE(info.valid);
        EXPECT_EQ(info.fileSize, QFile(path).size());
        EXPECT_EQ(info.sampleRate, c.rate);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.bitsPerSample, c.bits);
        EXPECT_NEAR(double(info.samples), double(c.samples), 1100);  // AAC: within a frame of priming
        EXPECT_NEAR(info.duration, c.duration, 0.03);
        EXPECT_EQ(info.tags.title, c.title);
        EXPECT_EQ(info.tags.track, c.track);
    }
}

TEST(StreamReadersTest, Mp4CodecOfEachSampleEntry) {
    const struct {
        const char* file;
        TMp4Audio::Codec codec;
    } cases[] = {
        {"aac_stereo44k_faststart.m4a", TMp4Audio::Codec::kAac},  {"mp4_heaac_mono44k.m4a", TMp4Audio::Codec::kAac},
        {"alac_mono8k.m4a", TMp4Audio::Codec::kAlac},            {"mp4_flac_mono8k.mp4", TMp4Audio::Codec::kFlac},
        {"mp4_opus_mono8k.mp4", TMp4Audio::Codec::kOpus},        {"mp4_ac3_51_48k.m4a", TMp4Audio::Codec::kAc3},
        {"mp4_eac3_stereo48k.m4a", TMp4Audio::Codec::kEac3},     {"mp4_mp3_stereo44k.m4a", TMp4Audio::Codec::kMpegAudio},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TMp4Audio mp4;
        EXPECT_TRUE(mp4.ReadFromFile(test::TestDataPath(QStringLiteral("formats/") + c.file)));
        EXPECT_EQ(mp4.AudioCodec(), c.codec);
        EXPECT_EQ(mp4.FirstMpegFrame().IsValid(), c.codec == TMp4Audio::Codec::kMpegAudio);
    }
    TMp4Audio mp3;
    mp3.ReadFromFile(test::TestDataPath("formats/mp4_mp3_stereo44k.m4a"));
    EXPECT_EQ(mp3.FirstMpegFrame().Version(), 1);
    EXPECT_EQ(mp3.FirstMpegFrame().Layer(), 3);
    EXPECT_EQ(mp3.Info().tags.artist, "MP4 Band");
}

TEST(StreamReadersTest, TagTextsOfEachKind) {
    const AudioStreamInfo flac = ReadFlac(test::TestDataPath("formats/flac_mono8k_id3v2.flac"));
    EXPECT_EQ(flac.tags.artist, "Группа");
    EXPECT_EQ(flac.tags.album, "Альбом");
    EXPECT_EQ(flac.tags.year, "2019");
    EXPECT_EQ(flac.tags.comment, "flac comment");
    const AudioStreamInfo m4a = ReadMp4(test::TestDataPath("formats/aac_mono22k_moov_end.m4a"));
    EXPECT_EQ(m4a.tags.artist, "M4A Band");
    EXPECT_EQ(m4a.tags.album, "M4A Album");
    EXPECT_EQ(m4a.tags.year, "2020");
    EXPECT_EQ(m4a.tags.comment, "aac comment");
    const AudioStreamInfo wv = ReadWavPack(test::TestDataPath("formats/wavpack_mono8k.wv"));
    EXPECT_EQ(wv.tags.artist, "WV Band");
    EXPECT_EQ(wv.tags.year, "2018");
}

// A FLAC stream: "fLaC", then metadata blocks of a type byte (0x80: the last) and a 24-bit size.
std::string FlacBlock(int type, const std::string& body, std::uint32_t size = 0xFFFFFFFF) {
    if (size == 0xFFFFFFFF) size = std::uint32_t(body.size());
    return std::string(1, char(type)) + char(size >> 16) + char(size >> 8) + char(size) + body;
}
std::string StreamInfo(std::uint32_t rate, int channels, int bits, std::uint32_t samples) {
    std::string info(10, '\0');
    info += char(rate >> 12);
    info += char(rate >> 4);
    info += char((rate & 0x0F) << 4 | (channels - 1) << 1 | (bits - 1) >> 4);
    info += char(((bits - 1) & 0x0F) << 4);
    info += char(samples >> 24) + std::string() + char(samples >> 16) + char(samples >> 8) + char(samples);
    return info + std::string(16, '\0');
}

TEST(StreamReadersTest, FlacBlocksThatRunPastTheEndOrLackStreamInfo) {
    test::ScratchDir dir;
    const std::string info = StreamInfo(44100, 2, 16, 441000);
    const std::string comments = LittleEndian(1) + "v" + LittleEndian(0xFFFFFF) + LittleEndian(7) + "TITLE=t";
    const struct {
        std::string bytes;
        bool valid;
        double duration;
    } cases[] = {
        {"fLaC" + FlacBlock(0, info) + FlacBlock(0x84, comments) + "audio", true, 10},
        {"fLaC" + FlacBlock(0x80, info), true, 10},
        {"fLaC" + FlacBlock(0, info) + FlacBlock(0x84, comments, 5000), true, 10},  // comments past the end
        {"fLaC" + FlacBlock(0x80, info, 40000), false, 0},                          // STREAMINFO past the end
        {"fLaC" + FlacBlock(0x80, info.substr(0, 20)), false, 0},                   // too short
        {"fLaC" + FlacBlock(0x84, comments), false, 0},                             // no STREAMINFO
        {"fLaC" + FlacBlock(0x80, StreamInfo(0, 2, 16, 1000)), false, 0},           // rate 0
        {"fLaX" + FlacBlock(0x80, info), false, 0},
    };
    for (const auto& c : cases) {
        const AudioStreamInfo read = ReadFlac(dir.Write("x.flac", c.bytes));
        EXPECT_EQ(read.valid, c.valid) << c.bytes.size();
        EXPECT_DOUBLE_EQ(read.duration, c.duration) << c.bytes.size();
        EXPECT_EQ(read.fileSize, std::int64_t(c.bytes.size()));
    }
}

TEST(StreamReadersTest, OggPagesThatLie) {
    test::ScratchDir dir;
    const std::string opus = DataFile("opus_mono8k.opus");
    // A page count of segments past the end, and a file without its last pages: the header
    // packets still read, the duration is unknown.
    std::string cutShort = opus.substr(0, 200);
    const AudioStreamInfo cut = ReadOpus(dir.Write("cut.opus", cutShort));
    EXPECT_TRUE(cut.valid);
    EXPECT_EQ(cut.channels, 1);
    EXPECT_EQ(cut.duration, 0);
    // A Vorbis file is not Opus, and neither is noise that begins like a page.
    EXPECT_FALSE(ReadOpus(test::TestDataPath("formats/ogg_comments_mono22k.ogg")).valid);
    EXPECT_FALSE(ReadOpus(dir.Write("noise.opus", std::string("OggS\0", 5) + std::string(3000, '\xFF'))).valid);
    EXPECT_FALSE(ReadFlac(test::TestDataPath("formats/opus_mono8k.opus")).valid);
}

// MP4 atoms: a 32-bit size and the type, or size 1, the type and a 64-bit size.
std::string Atom(const std::string& type, const std::string& body) {
    return test::BigEndian32(std::uint32_t(body.size() + 8)) + type + body;
}
std::string Atom64(const std::string& type, const std::string& body, std::uint64_t size = 0) {
    if (size == 0) size = body.size() + 16;
    return test::BigEndian32(1) + type + test::BigEndian32(std::uint32_t(size >> 32)) +
           test::BigEndian32(std::uint32_t(size)) + body;
}
std::string FullBox(const std::string& type, const std::string& body) { return Atom(type, std::string(4, '\0') + body); }

// An esds body: the ES descriptor holding the decoder configuration (MPEG-4 audio, 64 kbit/s)
// and the AudioSpecificConfig.
std::string Esds(const std::string& audioConfig, char indication = 0x40) {
    const std::string specific = "\x05"s + char(audioConfig.size()) + audioConfig;
    const std::string decoder = std::string(1, indication) + "\x15\0\0\0"s + test::BigEndian32(64000) +
                                test::BigEndian32(64000) + specific;
    const std::string es = "\0\1\0\x04"s + char(decoder.size()) + decoder + "\x06\x01\x02";
    return FullBox("esds", "\x03"s + char(es.size()) + es);
}

// The bytes of a string of bits ("0010 1..."; blanks ignored), the last byte filled with zeros.
std::string Bits(std::string_view bits) {
    std::string bytes;
    int used = 0;
    for (const char bit : bits) {
        if (bit == ' ') continue;
        if (used % 8 == 0) bytes += '\0';
        if (bit == '1') bytes.back() = char(bytes.back() | 0x80 >> (used % 8));
        ++used;
    }
    return bytes;
}

// A movie of one AAC track: 2 s at 48000 Hz, the sample entry saying 2 channels at 48000 Hz,
// with the given children (an esds).
std::string Movie(const std::string& trackHandler = "soun", const std::string& entryChildren = "") {
    const std::string mdhd = FullBox("mdhd", std::string(8, '\0') + test::BigEndian32(48000) + test::BigEndian32(96000) + std::string(4, '\0'));
    const std::string hdlr = FullBox("hdlr", std::string(4, '\0') + trackHandler + std::string(13, '\0'));
    const std::string entry = Atom("mp4a", std::string(6, '\0') + std::string("\0\1", 2) + std::string(8, '\0') +
                                               std::string("\0\2\0\x10", 4) + std::string(4, '\0') +
                                               test::BigEndian32(48000u << 16) + entryChildren);
    const std::string stsd = FullBox("stsd", test::BigEndian32(1) + entry);
    const std::string trak = Atom("trak", Atom("mdia", mdhd + hdlr + Atom("minf", Atom("stbl", stsd))));
    const std::string item = Atom("\xA9nam", Atom("data", std::string("\0\0\0\1", 4) + std::string(4, '\0') + "Name"));
    const std::string udta = Atom("udta", FullBox("meta", Atom("ilst", item)));
    return Atom("moov", trak + udta);
}

TEST(StreamReadersTest, Mp4AtomSizesAreCheckedAgainstTheirParents) {
    test::ScratchDir dir;
    const std::string ftyp = Atom("ftyp", "M4A \0\0\0\0"s);
    const std::string movie = Movie();
    std::string childTooLong = movie;
    childTooLong[8 + 1] = '\x7F';  // the trak atom claims more than the moov holds
    const struct {
        const char* name;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"front", ftyp + movie + Atom("mdat", std::string(100, 'a')), true},
        {"end", ftyp + Atom("mdat", std::string(100, 'a')) + movie, true},
        {"64-bit", ftyp + Atom64("mdat", std::string(100, 'a')) + movie, true},
        {"size 0 at the end", ftyp + movie + test::BigEndian32(0) + "mdat" + std::string(100, 'a'), true},
        {"video only", ftyp + Movie("vide"), false},
        {"no ftyp", movie, false},
        {"child past its parent", ftyp + childTooLong, false},
        {"mdat past the end", ftyp + Atom64("mdat", "", 1ull << 62) + movie, false},
        {"size below its header", ftyp + test::BigEndian32(4) + "free" + movie, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMp4Audio mp4;
        EXPECT_EQ(mp4.ReadFromFile(dir.Write("x.m4a", c.bytes)), c.valid);
        const AudioStreamInfo& info = mp4.Info();
        EXPECT_EQ(info.fileSize, std::int64_t(c.bytes.size()));
        if (!c.valid) continue;
        EXPECT_EQ(mp4.AudioCodec(), TMp4Audio::Codec::kAac);
        EXPECT_EQ(info.sampleRate, 48000);
        EXPECT_EQ(info.channels, 2);
        EXPECT_DOUBLE_EQ(info.duration, 2.0);
        EXPECT_EQ(info.tags.title, "Name");
    }
}

TEST(StreamReadersTest, Mp4AudioSpecificConfigGivesTheOutputRate) {
    test::ScratchDir dir;
    const std::string ftyp = Atom("ftyp", "M4A \0\0\0\0"s);
    // Object type, rate index (3: 48000, 6: 24000, 15: 24 bits of rate), channel configuration,
    // then by object type.
    const struct {
        const char* name;
        std::string config;
        std::int64_t rate;
        int channels;
    } cases[] = {
        {"AAC-LC", Bits("00010 0011 0010 000"), 48000, 2},
        {"AAC-LC mono", Bits("00010 0011 0001 000"), 48000, 1},
        {"HE-AAC", Bits("00101 0110 0010 0011 00010 000"), 48000, 2},
        {"HE-AAC v2: parametric stereo", Bits("11101 0110 0001 0011 00010 000"), 48000, 2},
        {"SBR signalled behind the core", Bits("00010 0110 0001 000 01010110111 00101 1 0011"), 48000, 1},
        {"and parametric stereo", Bits("00010 0110 0001 000 01010110111 00101 1 0011 10101001000 1"), 48000, 2},
        // Without SBR the sample entry's rate stands: it is the output rate of implicit signalling.
        {"SBR absent", Bits("00010 0110 0001 000 01010110111 00101 0"), 48000, 1},
        {"HE-AAC with an explicit core rate", Bits("00101 1111 000000010101100010001000 0001 0011 00010 000"), 48000, 1},
        {"escaped object type", Bits("11111 000100 0011 0001"), 48000, 1},
        {"cut short: the sample entry stands", Bits("00101 0110"), 48000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMp4Audio mp4;
        EXPECT_TRUE(mp4.ReadFromFile(dir.Write("x.m4a", ftyp + Movie("soun", Esds(c.config)))));
        EXPECT_EQ(mp4.AudioCodec(), TMp4Audio::Codec::kAac);
        EXPECT_EQ(mp4.Info().sampleRate, c.rate);
        EXPECT_EQ(mp4.Info().channels, c.channels);
        EXPECT_EQ(mp4.AverageBitRate(), 64000);
    }
    // MPEG-1 audio by its object type indication, without a frame to read: no header, yet valid.
    TMp4Audio mp3;
    EXPECT_TRUE(mp3.ReadFromFile(dir.Write("x.m4a", ftyp + Movie("soun", Esds("", 0x6B)))));
    EXPECT_EQ(mp3.AudioCodec(), TMp4Audio::Codec::kMpegAudio);
    EXPECT_FALSE(mp3.FirstMpegFrame().IsValid());
    // Another object type (Vorbis) is no codec of this reader.
    EXPECT_FALSE(mp3.ReadFromFile(dir.Write("x.m4a", ftyp + Movie("soun", Esds("", char(0xDD))))));
}

TEST(StreamReadersTest, Mp4MovieBehindMediaDataLargerThan4GiB) {
    test::ScratchDir dir;
    const std::uint64_t mdatSize = (5ull << 30) + 16;
    const QString path = dir.Write("big.m4a", Atom("ftyp", "M4A \0\0\0\0"s) + Atom64("mdat", "", mdatSize));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 movieAt = 16 + qint64(mdatSize);
    ASSERT_TRUE(file.resize(movieAt));  // sparse: the media data takes no space
    ASSERT_TRUE(file.seek(movieAt));
    const std::string movie = Movie();
    ASSERT_EQ(file.write(movie.data(), qint64(movie.size())), qint64(movie.size()));
    file.close();
    const AudioStreamInfo info = ReadMp4(path);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.fileSize, movieAt + qint64(movie.size()));
    EXPECT_DOUBLE_EQ(info.duration, 2.0);
}

TEST(StreamReadersTest, WavPackHeadersOutsideTheKnownVersionsOrRates) {
    test::ScratchDir dir;
    const std::string wv = DataFile("wavpack_mono8k.wv");
    std::string oldVersion = wv;
    oldVersion[8] = '\x01';
    oldVersion[9] = '\x03';
    std::string customRate = wv;
    customRate[27] = char(customRate[27] | 0x07);  // rate index 15: taken from the metadata, absent here
    customRate[26] = char(customRate[26] | 0x80);
    std::string longStream = wv;
    longStream[11] = '\x01';  // the 40-bit sample count: low word + (high byte << 32) - high byte
    EXPECT_DOUBLE_EQ(ReadWavPack(dir.Write("long.wv", longStream)).duration, (12000.0 + 4294967295.0) / 8000);
    EXPECT_FALSE(ReadWavPack(dir.Write("old.wv", oldVersion)).valid);
    EXPECT_FALSE(ReadWavPack(dir.Write("rate.wv", customRate)).valid);
    EXPECT_FALSE(ReadWavPack(dir.Write("noise.wv", std::string(5000, 'w'))).valid);
    EXPECT_EQ(ReadWavPack(dir.Write("noise.wv", std::string(5000, 'w'))).fileSize, 5000);
}

}  // namespace
}  // namespace velmora
