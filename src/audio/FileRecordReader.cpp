/*
 * Turns one audio file into the record the scan stores. Read picks an analyser from the name's
 * extension. Each reader writes the size in KiB before checking validity, so a rejected file still
 * carries its size. An accepted file then gets its duration (negative for a variable bit rate),
 * sample rate, channel code, format and detail. Its texts come in a fixed order: the format's own
 * tag, then ID3v2 merged as PreferTag says for MPEG audio and the WAV id3 chunk, then the leading
 * ID3v2 tag only while every text is empty, and last the encoder name over the comment when
 * GuessedEncoder is set.
 */
#include "audio/FileRecordReader.h"

#include "audio/ApeTag.h"
#include "audio/AudioFormats.h"
#include "core/FormatCodes.h"
#include "platform/RoundHalfEven.h"
#include "platform/Text.h"

#include <algorithm>
#include <limits>
#include <string>

namespace velmora {

namespace {

// Indices into record.texts and record.numbers; every reader writes through them, so their order
// decides which stored field each value fills.
enum Text { kTitle, kArtist, kAlbum, kTrack, kYear, kComment };
enum Number { kSizeKib, kDuration, kSampleRate, kChannelMode, kFormat, kFormatDetail };

// Highest track kept from the plain tags of MPEG and MPEGplus files; larger or non-positive tracks
// leave the track text empty.
constexpr int kMaxId3Track = 31;
constexpr int kMaxOggTrack = 99;
// Length limit passed to CleanTagText for every ID3v2 text.
constexpr int kId3v2TextLength = 250;

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
std::int32_t ToInt32(std::int64_t value) {
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// Truncates toward zero: 1536 bytes give 1, and a size of -1 gives 0.
std::int32_t Kib(std::int64_t bytes) { return ToInt32(bytes / 1024); }
std::int32_t Seconds(double seconds) { return ToInt32(RoundHalfEven(seconds)); }
// Tens of hertz: 44100 Hz is stored as 4410.
std::int32_t RateCode(std::int64_t hertz) { return ToInt32(hertz / 10); }

// 4 mono, 1 stereo, 0 for any other channel count.
std::int32_t ChannelCode(int channels) { return channels == 1 ? 4 : channels == 2 ? 1 : 0; }

std::string Clean(std::string_view text) { return CleanTagText(text, 0); }
// Texts of formats without a declared encoding: UTF-8 when they are, else Windows-1252.
std::string CleanBytes(const std::string& bytes) { return Clean(Decode8BitText(bytes)); }

// With highest 31, track 12 gives "12", while 0 and 40 give an empty text.
std::string TrackText(int track, int highest) { return track >= 1 && track <= highest ? std::to_string(track) : ""; }

// The texts of a tag with named fields (UTF-8 by definition, Windows-1252 where a writer broke
// it), tracks up to 99 as for Ogg Vorbis.
void TakeTagTexts(const TagTexts& tags, RecordTextFields& t) {
    t[kTitle] = CleanBytes(tags.title);
    t[kArtist] = CleanBytes(tags.artist);
    t[kAlbum] = CleanBytes(tags.album);
    t[kTrack] = TrackText(tags.track, kMaxOggTrack);
    t[kYear] = CleanBytes(tags.year);
    t[kComment] = CleanBytes(tags.comment);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// At most two leading digits of an ID3v2 track ("7/12" gives 7, "12/15" gives 12, "A1" nothing).
std::string ReducedTrack(std::string_view track) {
    // An empty text, or one that starts with a non-digit, gives an empty track.
    if (track.empty() || !IsDigit(track[0])) return {};
    return std::string(track.substr(0, track.size() >= 2 && IsDigit(track[1]) ? 2 : 1));
}

std::string Id3v2Text(Tid3v2tag& tag, std::string_view id) {
    std::string text;
    // The result code is dropped; callers get whatever GetTextFrame leaves in text, which starts
    // empty.
    tag.GetTextFrame(id, text);
    return text;
}

// Version 2.4 has no TYER; its recording time begins with the year.
std::string Id3v2Year(Tid3v2tag& tag) {
    std::string year;
    // TDRC is consulted only when TYER is absent outright and the tag is version 2.4; Utf8Left
    // keeps its first four characters, the year.
    if (tag.GetTextFrame("TYER", year) == id3v2::TextResult::NoFrame && tag.Version() == 4) {
        year = std::string(Utf8Left(Id3v2Text(tag, "TDRC"), 4));
    }
    return year;
}

}  // namespace

FileRecordReader::FileRecordReader(const FileRecordOptions& options) : options_(options) {
    mpegAudio_.AutoAnalyse = false;  // it analyses the file this reader opens for the ID3v2 tag too
}

std::optional<FileRecordFields> FileRecordReader::Read(const FileLocation& path) {
    const std::string_view name(path.Bytes().constData(), std::size_t(path.Bytes().size()));
    FileRecordFields record;
    bool accepted = false;
    switch (AudioFormatOfName(name)) {
    // A name of no known format is skipped whatever validFilesOnly says.
    case AudioFormat::kNone: return std::nullopt;
    case AudioFormat::kMpegPlus: accepted = ReadMpegPlus(path, record); break;
    case AudioFormat::kTwinVQ: accepted = ReadTwinVQ(path, record); break;
    case AudioFormat::kOgg: accepted = ReadOgg(path, record); break;
    case AudioFormat::kWav: accepted = ReadWav(path, record); break;
    case AudioFormat::kMonkey: accepted = ReadMonkey(path, record); break;
    case AudioFormat::kMpegAudio: accepted = ReadMpegAudio(path, record); break;
    case AudioFormat::kFlac: accepted = ReadFlac(path, record); break;
    case AudioFormat::kOpus: accepted = ReadOpus(path, record); break;
    case AudioFormat::kMp4: accepted = ReadMp4(path, record); break;
    case AudioFormat::kWavPack: accepted = ReadWavPack(path, record); break;
    }
    // Without validFilesOnly, a rejected file is kept with the partial record its reader wrote,
    // which holds at least its size.
    if (!accepted && options_.validFilesOnly) return std::nullopt;
    return record;
}

bool FileRecordReader::ReadMpegPlus(const FileLocation& path, FileRecordFields& record) {
    TMPEGplus& mpc = mpegPlus_;
    mpc.ReadFromFile(path);
    auto& n = record.numbers;
    auto& t = record.texts;
    n[kSizeKib] = Kib(mpc.FileLength());
    if (!mpc.IsValid()) return false;
    // A negative duration marks a variable bit rate: a 215-second VBR file stores -215.
    n[kDuration] = ToInt32(mpc.IsVbr() ? -mpc.Duration() : mpc.Duration());
    n[kSampleRate] = RateCode(mpc.SampleRate());
    n[kChannelMode] = mpc.StereoMode();
    n[kFormat] = mpc.StreamVersion();
    n[kFormatDetail] = mpc.Profile();
    if (mpc.HasTag()) {
        t[kTitle] = Clean(mpc.Title());
        t[kArtist] = Clean(mpc.Artist());
        t[kAlbum] = Clean(mpc.Album());
        t[kTrack] = TrackText(mpc.Track(), kMaxId3Track);
        t[kYear] = Clean(mpc.Year());
        t[kComment] = Clean(mpc.Comment());
    }
    TakeLeadingId3v2Tag(path, mpc.StreamStart(), t);
    if (options_.guessedEncoderAsComment) t[kComment] = mpc.FormatName();
    return true;
}

bool FileRecordReader::ReadTwinVQ(const FileLocation& path, FileRecordFields& record) {
    TTwinVQ& vqf = twinVq_;
    vqf.ReadFromFile(path);
    auto& n = record.numbers;
    auto& t = record.texts;
    n[kSizeKib] = Kib(vqf.FileSize());
    // A file with errors is rejected even when its header is valid.
    if (!vqf.Valid() || vqf.HasErrors()) return false;
    n[kDuration] = Seconds(vqf.Duration());
    n[kSampleRate] = RateCode(vqf.SampleRate());
    n[kChannelMode] = ChannelCode(vqf.Channels());
    // TwinVQ has no further detail, so both fields hold its format code.
    n[kFormat] = n[kFormatDetail] = format::kTwinVq;
    t[kTitle] = CleanBytes(vqf.Title());
    t[kArtist] = CleanBytes(vqf.Author());
    t[kComment] = options_.guessedEncoderAsComment ? "TwinVQ" : CleanBytes(vqf.Comment());
    return true;
}

// An Ogg file holds Vorbis, Opus or FLAC; the first that accepts it gives the record, and one
// that none accepts keeps what the Vorbis reader found.
bool FileRecordReader::ReadOgg(const FileLocation& path, FileRecordFields& record) {
    if (ReadOggVorbis(path, record)) return true;
    FileRecordFields other;
    // Opus and FLAC write into a separate record. If both fail, the Vorbis reader's partial
    // record, with its size, stays in place. FLAC overwrites any size Opus left in other.
    if (!ReadOpus(path, other) && !ReadFlac(path, other)) return false;
    record = std::move(other);
    return true;
}

bool FileRecordReader::ReadOggVorbis(const FileLocation& path, FileRecordFields& record) {
    TOggVorbis& ogg = oggVorbis_;
    ogg.ReadFromFile(path);
    auto& n = record.numbers;
    auto& t = record.texts;
    n[kSizeKib] = Kib(ogg.FileSize());
    if (!ogg.Valid() || ogg.HasErrors()) return false;
    n[kDuration] = -Seconds(ogg.Duration());  // always a variable bit rate
    n[kSampleRate] = RateCode(ogg.SampleRate());
    n[kChannelMode] = ChannelCode(ogg.Channels());
    n[kFormat] = n[kFormatDetail] = format::kOggVorbis;
    t[kTitle] = CleanBytes(ogg.Title());
    t[kArtist] = CleanBytes(ogg.Artist());
    t[kAlbum] = CleanBytes(ogg.Album());
    t[kTrack] = TrackText(ogg.Track(), kMaxOggTrack);
    t[kYear] = CleanBytes(ogg.Date());
    t[kComment] = options_.guessedEncoderAsComment ? "Ogg Vorbis" : CleanBytes(ogg.Comment());
    return true;
}

bool FileRecordReader::ReadWav(const FileLocation& path, FileRecordFields& record) {
    wav_.ReadFromFile(path);
    auto& n = record.numbers;
    n[kSizeKib] = Kib(wav_.FileSize());
    if (!wav_.Valid()) return false;
    n[kDuration] = Seconds(wav_.Duration());
    n[kSampleRate] = RateCode(wav_.SampleRate());
    n[kChannelMode] = ChannelCode(wav_.Channels());
    n[kFormat] = format::kWav;
    // The detail of WAV and Monkey's Audio is the sample width in bits.
    n[kFormatDetail] = wav_.BitsPerSample();
    // The INFO texts stand as a format's plain tag does beside an ID3v2 tag, here in a chunk.
    TakeTagTexts(wav_.Tags(), record.texts);
    // An offset of 0 means there is no id3 chunk. A loaded chunk merges over the INFO texts as
    // PreferTag says, and any field it fills keeps the leading tag below from being read.
    if (wav_.Id3ChunkOffset() != 0) TakeId3v2Tag(path, wav_.Id3ChunkOffset(), record.texts);
    TakeLeadingId3v2Tag(path, wav_.StreamStart(), record.texts);
    if (options_.guessedEncoderAsComment) record.texts[kComment] = "Windows PCM";
    return true;
}

bool FileRecordReader::ReadMonkey(const FileLocation& path, FileRecordFields& record) {
    monkey_.ReadFromFile(path);
    auto& n = record.numbers;
    n[kSizeKib] = Kib(monkey_.FileSize());
    if (!monkey_.IsValid()) return false;
    n[kDuration] = Seconds(monkey_.Duration());
    n[kSampleRate] = RateCode(monkey_.SampleRate());
    n[kChannelMode] = ChannelCode(monkey_.Channels());
    n[kFormat] = format::kMonkey;
    n[kFormatDetail] = monkey_.BitsPerSample();
    TakeTagTexts(monkey_.Tags(), record.texts);
    TakeLeadingId3v2Tag(path, monkey_.StreamStart(), record.texts);
    if (options_.guessedEncoderAsComment) record.texts[kComment] = "Monkey's Audio";
    return true;
}

bool FileRecordReader::ReadFlac(const FileLocation& path, FileRecordFields& record) {
    flac_.ReadFromFile(path);
    const AudioStreamInfo& info = flac_.Info();
    // Lossless streams pass their sample width as detail and a positive duration.
    return TakeStream(path, info, format::kFlac, info.bitsPerSample, false, "FLAC", record);
}

bool FileRecordReader::ReadOpus(const FileLocation& path, FileRecordFields& record) {
    opus_.ReadFromFile(path);
    // Opus passes its format code as detail and a negative, variable-rate duration.
    return TakeStream(path, opus_.Info(), format::kOpus, format::kOpus, true, "Opus", record);
}

bool FileRecordReader::ReadMp4(const FileLocation& path, FileRecordFields& record) {
    mp4_.ReadFromFile(path);
    const AudioStreamInfo& info = mp4_.Info();
    switch (mp4_.AudioCodec()) {
    case TMp4Audio::Codec::kAlac: return TakeStream(path, info, format::kAlac, info.bitsPerSample, false, "ALAC", record);
    case TMp4Audio::Codec::kFlac: return TakeStream(path, info, format::kFlac, info.bitsPerSample, false, "FLAC", record);
    case TMp4Audio::Codec::kOpus: return TakeStream(path, info, format::kOpus, format::kOpus, true, "Opus", record);
    case TMp4Audio::Codec::kAc3: return TakeStream(path, info, format::kAc3, format::kAc3, false, "AC-3", record);
    case TMp4Audio::Codec::kEac3: return TakeStream(path, info, format::kEac3, format::kEac3, false, "E-AC-3", record);
    case TMp4Audio::Codec::kMpegAudio: return TakeMp4MpegAudio(path, record);
    case TMp4Audio::Codec::kAac:
    // AAC and a codec the reader did not identify both end in the AAC record; TakeStream still
    // rejects it when info is not valid.
    case TMp4Audio::Codec::kNone: break;
    }
    return TakeStream(path, info, format::kAac, format::kAac, true, "AAC", record);
}

// MPEG audio keeps the numbers of an MPEG file: version, layer and channel mode from its first
// frame, or version 1, Layer 3 and the channel count when that frame cannot be read.
bool FileRecordReader::TakeMp4MpegAudio(const FileLocation& path, FileRecordFields& record) {
    const AudioStreamInfo& info = mp4_.Info();
    // Version 1 and layer 3 are the fallback. When the frame below is valid, it overwrites them
    // and the channel code.
    if (!TakeStream(path, info, 1, 3, true, "MP3", record)) return false;
    const TMpegFrameHdr& frame = mp4_.FirstMpegFrame();
    if (frame.IsValid()) {
        auto& n = record.numbers;
        // Channel mode plus one, as ReadMpegAudio stores it.
        n[kChannelMode] = frame.ChannelMode() + 1;
        n[kFormat] = frame.Version();
        n[kFormatDetail] = frame.Layer();
    }
    return true;
}

bool FileRecordReader::ReadWavPack(const FileLocation& path, FileRecordFields& record) {
    wavPack_.ReadFromFile(path);
    const AudioStreamInfo& info = wavPack_.Info();
    return TakeStream(path, info, format::kWavPack, info.bitsPerSample, false, "WavPack", record);
}

bool FileRecordReader::TakeStream(const FileLocation& path, const AudioStreamInfo& info, int format, int detail,
                                  bool variableRate, std::string_view encoder, FileRecordFields& record) {
    auto& n = record.numbers;
    n[kSizeKib] = Kib(info.fileSize);
    if (!info.valid) return false;
    const std::int32_t seconds = Seconds(info.duration);
    // A 180.4-second Opus stream stores -180, and a FLAC one of the same length stores 180.
    n[kDuration] = variableRate ? -seconds : seconds;
    n[kSampleRate] = RateCode(info.sampleRate);
    n[kChannelMode] = ChannelCode(info.channels);
    n[kFormat] = format;
    n[kFormatDetail] = detail;
    TakeTagTexts(info.tags, record.texts);
    TakeLeadingId3v2Tag(path, info.streamStart, record.texts);
    if (options_.guessedEncoderAsComment) record.texts[kComment] = encoder;
    return true;
}

void FileRecordReader::TakeId3v2Tag(const FileLocation& path, std::int64_t offset, RecordTextFields& texts) {
    // Only a load that returns 0 merges; any other result leaves texts untouched.
    if (id3v2_.LoadFromFile(path, offset) == 0) MergeId3v2Tag(id3v2_, options_.preferTag, kId3v2TextLength, texts);
}

void FileRecordReader::TakeLeadingId3v2Tag(const FileLocation& path, std::int64_t streamStart, RecordTextFields& texts) {
    // A streamStart above 0 means ID3v2 tags precede the stream. Only then is the tag at offset 0
    // tried, and only when no earlier step filled a text.
    if (streamStart > 0 && std::all_of(texts.begin(), texts.end(), [](const std::string& text) { return text.empty(); })) {
        TakeId3v2Tag(path, 0, texts);
    }
}

bool FileRecordReader::ReadMpegAudio(const FileLocation& path, FileRecordFields& record) {
    auto& n = record.numbers;
    auto& t = record.texts;
    // The ID3v2 tag is read first: its far end, where the audio begins, is then still in memory.
    const auto file = std::make_shared<AudioFile>(path);
    // With PreferTag outside 1 and 2 the tag is not loaded, and MergeId3v2Tag would ignore it
    // anyway.
    const bool useId3v2 = (options_.preferTag == 1 || options_.preferTag == 2) && id3v2_.LoadFromFile(file, path, 0) == 0;
    mpegAudio_.SetFileName(path);
    mpegAudio_.Analyse(*file);
    n[kSizeKib] = Kib(mpegAudio_.Length());
    if (mpegAudio_.IsValid()) {
        // The primary analyser marks a variable rate with a negative bit rate.
        n[kDuration] = mpegAudio_.BitRate() < 0 ? -mpegAudio_.Duration() : mpegAudio_.Duration();
        n[kSampleRate] = RateCode(mpegAudio_.SampleRate());
        n[kChannelMode] = mpegAudio_.Mode() + 1;
        n[kFormat] = mpegAudio_.Version();
        n[kFormatDetail] = mpegAudio_.Layer();
        if (mpegAudio_.HasTag()) {
            t[kTitle] = Clean(mpegAudio_.GetTitle());
            t[kArtist] = Clean(mpegAudio_.GetArtist());
            t[kAlbum] = Clean(mpegAudio_.Album());
            t[kTrack] = TrackText(mpegAudio_.Track(), kMaxId3Track);
            t[kYear] = Clean(mpegAudio_.Year());
            t[kComment] = Clean(mpegAudio_.Comment());
        }
    } else {
        // The second opinion, for streams the primary analyser does not find or confirm.
        audioInfo_.ReadFromFile(path);
        const TMpegFrameHdr& header = audioInfo_.FrameHeader();
        // Neither analyser accepts the file, and the record keeps the size from the primary's
        // Length.
        if (!header.IsValid()) return false;
        // DurationMs holds whole seconds times 1000, so this division is exact.
        const std::int32_t seconds = Seconds(double(audioInfo_.DurationMs()) / 1000);
        // The size from the second opinion replaces the primary's.
        n[kSizeKib] = Kib(audioInfo_.FileSize());
        n[kDuration] = audioInfo_.IsVbr() ? -seconds : seconds;
        n[kSampleRate] = RateCode(header.SampleRate());
        n[kChannelMode] = header.ChannelMode() + 1;
        n[kFormat] = header.Version();
        n[kFormatDetail] = header.Layer();
        const TID3v1Tag& tag = audioInfo_.Id3v1();
        if (tag.Exists()) {
            t[kTitle] = Clean(tag.Title());
            t[kArtist] = Clean(tag.Artist());
            t[kAlbum] = Clean(tag.Album());
            t[kTrack] = TrackText(tag.Track(), kMaxId3Track);
            t[kYear] = Clean(tag.Year());
            t[kComment] = Clean(tag.Comment());
        }
    }
    // Merged after the ID3v1 texts, so PreferTag 1 fills only what ID3v1 left empty and PreferTag
    // 2 lets ID3v2 win.
    if (useId3v2) MergeId3v2Tag(id3v2_, options_.preferTag, kId3v2TextLength, t);
    // An APE tag is the last resort, read only when neither ID3 tag gave any text.
    if (std::all_of(t.begin(), t.end(), [](const std::string& text) { return text.empty(); })) {
        TagTexts ape;
        if (ReadApeTag(*file, ape)) TakeTagTexts(ape, t);
    }
    if (options_.guessedEncoderAsComment) {
        // An Encoder of 0 clears the comment; this reads the primary analyser even when the second
        // opinion supplied the record.
        t[kComment] = mpegAudio_.Encoder() != 0 ? std::string(mpegAudio_.EncoderName()) : std::string();
    }
    return true;
}

void MergeId3v2Tag(Tid3v2tag& tag, int preferTag, int maxLength, RecordTextFields& texts, Id3v2TrackText track) {
    // Other PreferTag values return at once, so no frame is read.
    if (preferTag != 1 && preferTag != 2) return;
    RecordTextFields candidates;
    candidates[kTitle] = Id3v2Text(tag, "TIT2");
    candidates[kArtist] = Id3v2Text(tag, "TPE1");
    candidates[kAlbum] = Id3v2Text(tag, "TALB");
    candidates[kTrack] = Id3v2Text(tag, "TRCK");
    // Reduced before cleaning, so "07/12" becomes "07" and "150" becomes "15".
    if (track == Id3v2TrackText::kTwoLeadingDigits) candidates[kTrack] = ReducedTrack(candidates[kTrack]);
    candidates[kYear] = Id3v2Year(tag);
    candidates[kComment] = tag.Id3v2CommentText();
    for (std::size_t field = 0; field < texts.size(); ++field) {
        std::string candidate = CleanTagText(candidates[field], maxLength);
        // With the title "A" in texts and "B" in TIT2, PreferTag 1 keeps "A" and PreferTag 2 gives
        // "B"; with TIT2 empty, both keep "A".
        if (preferTag == 1 ? texts[field].empty() : !candidate.empty()) texts[field] = std::move(candidate);
    }
}

}  // namespace velmora
