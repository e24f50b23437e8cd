/*
 * Analyses an MPEG audio file and edits its ID3v1 tag. Analyse resets the state and locates an
 * ID3v1 block at the end and a leading ID3v2 tag, then has FindConfirmedFrame look for a frame
 * header that is confirmed by a second header one frame length later. ReadVbrHeader then takes the
 * frame count and duration from a Xing or VBRI header, and GuessEncoder and the tag texts finish
 * the analysis. Every read goes through one ChunkReader, and the record r_ holds all results;
 * ResetStream clears it but keeps the file date and length. WriteTag and RemoveTag change the file
 * and then analyse it again.
 */
#include "audio/MpegAudio.h"

#include "audio/ByteOrder.h"
#include "audio/MpegFrameHdr.h"
#include "audio/MpegVbrLength.h"
#include "platform/RoundHalfEven.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora {

// Every read of an analysis goes through here, in chunks of the file's read window (which only
// this reader moves): the byte-wise search, the second header and the VBR header at the start of
// the stream usually come from one read.
class ChunkReader {
public:
    // Holds a reference only, so the file must outlive the reader.
    explicit ChunkReader(AudioFile& file) : file_(file) {}

    bool Byte(std::int64_t offset, std::uint8_t& value) {
        if (!Holds(offset, 1) && !Fill(offset, 1)) return false;
        value = buffer_[std::size_t(offset - start_)];
        return true;
    }
    // The big-endian 32-bit word at offset.
    bool Word(std::int64_t offset, std::uint32_t& value) {
        std::uint8_t bytes[4];
        if (!Read(offset, bytes, sizeof bytes)) return false;
        value = LoadBE32(bytes);
        return true;
    }
    // Exactly count bytes from offset; false when the file is shorter.
    bool Read(std::int64_t offset, std::uint8_t* destination, std::size_t count) {
        // When the range is not wholly in the window, the window is moved to start at offset, so a
        // read before the window also refills it.
        if (!Holds(offset, std::int64_t(count)) && !Fill(offset, count)) return false;
        std::memcpy(destination, buffer_.data() + (offset - start_), count);
        return true;
    }

private:
    static constexpr std::size_t kChunk = 4096;

    bool Holds(std::int64_t offset, std::int64_t count) const {
        return offset >= start_ && offset + count <= start_ + std::int64_t(buffer_.size());
    }
    // Reads at least kChunk bytes, or more when one read needs more. Near the file's end the
    // window is replaced by the shorter data it got, and the call fails.
    bool Fill(std::int64_t offset, std::size_t needed) {
        buffer_ = file_.Read(offset, std::max(kChunk, needed));
        start_ = offset;
        return buffer_.size() >= needed;
    }

    AudioFile& file_;
    std::span<const std::uint8_t> buffer_;
    std::int64_t start_ = 0;
};

namespace {

constexpr std::uint32_t kXingId = 0x58696E67;  // "Xing"
constexpr std::uint32_t kVbriId = 0x56425249;  // "VBRI"
// Compared with word >> 8, the top three bytes of a word.
constexpr std::uint32_t kId3Id = 0x494433;     // "ID3", the first three bytes of a word

// Files longer than this jump once to their middle when the search reaches jumpAt, and then search
// at most kReachInTheMiddle bytes past it.
constexpr std::int64_t kWholeFileSearch = 20000;  // files up to this size are searched whole
constexpr std::int64_t kReachBehindId3v2 = 1000;
constexpr std::int64_t kHeaderPositionsAtStart = 10;  // the jump comes after header position 6
constexpr std::int64_t kReachInTheMiddle = 10000;
// Title, artist, album and comment are cut to kTextWidth, the year to kYearWidth.
constexpr std::size_t kTextWidth = 30;
constexpr std::size_t kYearWidth = 4;

// Indexed by r_.encoder as GuessEncoder sets it; EncoderName falls back to entry 0 for any other
// index.
constexpr std::array<std::string_view, 7> kEncoderNames = {
    "Unknown", "Blade", "LAME", "Xing (new)", "Fraunhofer (old)", "Fraunhofer (new)", "Xing (old)",
};

// A file reached by its path alone gets its full path; one in a folder held open stays there.
FileLocation AbsolutePath(const FileLocation& path) {
    // Makes the stored name independent of the current directory for the later WriteTag and
    // RemoveTag.
    if (path.Folder() || path.Bytes().startsWith('/')) return path;
    return FileLocation(QFile::encodeName(QDir::currentPath()) + '/' + path.Bytes());
}

// Any failure of fstatat counts as missing.
bool Exists(const FileLocation& path) {
    struct stat status {};
    return ::fstatat(path.AtFolder(), path.AtName(), &status, 0) == 0;
}

// Without a '/', lastIndexOf gives -1, so the whole name is kept.
std::string FileNameWithoutFolder(const FileLocation& path) {
    const QByteArray& bytes = path.Bytes();
    return FileLocation(bytes.mid(bytes.lastIndexOf('/') + 1)).ToString().toStdString();
}

std::string Cut(std::string_view text, std::size_t width) { return std::string(Utf8Left(text, width)); }

// Bytes of a leading ID3v2 tag: header, body and, when flagged, footer; 0 without a sound one.
std::int64_t LeadingId3v2Size(ChunkReader& bytes, std::int64_t length) {
    std::array<std::uint8_t, 10> header;
    if (!bytes.Read(0, header.data(), header.size())) return 0;
    // The OR of the four size bytes stays below 0x80 only when none of them has bit 7 set. A tag
    // longer than the file counts as none.
    const bool sound = header[0] == 'I' && header[1] == 'D' && header[2] == '3' && header[3] != 0xFF &&
                       header[4] != 0xFF && (header[6] | header[7] | header[8] | header[9]) < 0x80;
    if (!sound) return 0;
    const bool footer = header[5] & 0x10;
    const std::int64_t size = header.size() + std::int64_t(LoadSyncsafe32(&header[6])) + (footer ? 10 : 0);
    return size <= length ? size : 0;
}

}  // namespace

void TMPEGAudio::SetFileName(const FileLocation& name) {
    fileName_ = name;
    if (AutoAnalyse) Analyse();
}

void TMPEGAudio::Analyse() {
    fileName_ = AbsolutePath(fileName_);
    AudioFile file(fileName_);
    Analyse(file);
}

// Everything is cleared first, so a failed analysis keeps no values from the previous file. The
// "[not found: …]" title is set only when the file is missing, not when it merely cannot be
// opened.
void TMPEGAudio::Analyse(AudioFile& file) {
    fileName_ = AbsolutePath(fileName_);
    r_ = Record{};
    firstHeaderPos_ = 0;
    searchLimit_ = 0;
    if (!file.IsOpen()) {
        if (!Exists(fileName_)) {
            r_.tag.Title = Cut("[not found: " + FileNameWithoutFolder(fileName_) + "]", kTextWidth);
        }
        return;
    }
    // Without a file date, IsValid stays false for such short files.
    if (file.Size() <= 10) return;
    r_.fileDate = file.ModifiedTime();
    r_.length = file.Size();

    ChunkReader bytes(file);
    Id3v1Block tagBlock;
    const bool tagged = r_.length > std::int64_t(kId3v1Size) &&
                        bytes.Read(r_.length - std::int64_t(kId3v1Size), tagBlock.data(), tagBlock.size()) &&
                        IsId3v1Block(tagBlock);
    // Only the constant-bit-rate duration in DecodeHeader uses this count.
    const std::int64_t audioBytes =
        r_.length - LeadingId3v2Size(bytes, r_.length) - (tagged ? std::int64_t(kId3v1Size) : 0);

    std::int64_t xingPos = -1;
    if (!FindConfirmedFrame(bytes, audioBytes, xingPos)) {
        ResetStream();
        return;
    }
    // A failed read here ends the analysis before the encoder and the tag texts are set.
    if (!ReadVbrHeader(bytes, xingPos, r_.length - (tagged ? std::int64_t(kId3v1Size) : 0))) return;
    GuessEncoder();
    if (tagged) {
        r_.hasTag = true;
        r_.tagBlock = tagBlock;
        r_.tag = ReadMpegAudioTagBlock(tagBlock);
    } else {
        r_.tag.Title = Cut(FileNameWithoutFolder(fileName_), kTextWidth);
    }
}

// position counts the bytes read so far. Words are taken whole and then slid one byte at a time
// until a header decodes; that header is kept only when the word one frame length later decodes
// too. Otherwise the search goes on one byte behind the candidate.
bool TMPEGAudio::FindConfirmedFrame(ChunkReader& bytes, std::int64_t audioBytes, std::int64_t& xingPos) {
    const std::int64_t length = r_.length;
    std::int64_t position = 0;  // of the next byte to read
    std::int64_t jumpAt = kHeaderPositionsAtStart;
    // Every word looked at is checked, so xingPos ends up at the last "Xing" seen during the
    // search.
    const auto noteXing = [&](std::uint32_t word, std::int64_t offset) {
        if (word == kXingId) xingPos = offset;
    };
    for (;;) {
        std::uint32_t word;
        if (!bytes.Word(position, word)) return false;
        const bool firstWord = position == 0;
        position += 4;
        noteXing(word, position - 4);
        if (firstWord && word >> 8 == kId3Id) {
            // The tag's end as the size bytes stand, without masking bit 7: a false size still
            // moves the search on.
            std::uint8_t size[4];
            if (!bytes.Read(6, size, 4)) return false;
            // Size bytes 00 00 02 01 give (2 << 7) + 1 + 10 = 267, the first byte behind the tag.
            const std::int64_t tagEnd = (std::int64_t(size[0]) << 21) + (size[1] << 14) + (size[2] << 7) + size[3] + 10;
            if (tagEnd < length) {
                position = tagEnd;
                jumpAt = tagEnd + kReachBehindId3v2;
            } else {
                // With a tag end at or past the file's end, only the 10-byte header is skipped.
                position = 10;
            }
        } else {
            std::uint32_t header = word;
            while (!DecodeHeader(header, audioBytes)) {
                // The loop can also end without a valid header; IsValid below then rejects the
                // candidate.
                if (position >= length || (searchLimit_ != 0 && position > searchLimit_)) break;
                // Only one jump: behind a tag that reaches past the middle, the search from the
                // middle would come to jumpAt again and go round for ever.
                if (length > kWholeFileSearch && position == jumpAt && searchLimit_ == 0) {
                    position = length / 2;
                    searchLimit_ = position + kReachInTheMiddle;
                }
                std::uint8_t next;
                if (!bytes.Byte(position, next)) return false;
                ++position;
                header = header << 8 | next;
                noteXing(header, position - 4);
            }
            // The header just decoded is the last four bytes read.
            firstHeaderPos_ = position - 4;
            // Room for one frame must remain: with length 1000, header at 100, frameLength 418 and
            // no error protection, remaining is 482.
            const std::int64_t remaining = length - firstHeaderPos_ - r_.frameLength + 2 * r_.errorProt;
            if (!IsValid() || remaining <= 0) {
                ResetStream();
                // length + 1 marks that no header is held.
                firstHeaderPos_ = length + 1;
            } else {
                const std::int64_t secondPos = firstHeaderPos_ + r_.frameLength;
                std::uint32_t second;
                if (!bytes.Word(secondPos, second)) return false;
                noteXing(second, secondPos);
                // A successful decode leaves r_ holding the second header's fields.
                if (DecodeHeader(second, audioBytes)) return true;
                ResetStream();
                position = firstHeaderPos_ + 1;
                firstHeaderPos_ = length + 1;
            }
        }
        if (position >= length || (searchLimit_ != 0 && searchLimit_ < position)) return false;
    }
}

bool TMPEGAudio::DecodeHeader(std::uint32_t header, std::int64_t audioBytes) {
    // Clearing first means that a rejected word leaves zeros, not the fields of an earlier
    // candidate.
    r_.version = r_.layer = r_.sampleRate = r_.mode = r_.modeExtension = 0;
    r_.copyright = r_.original = r_.errorProt = r_.padding = r_.bitRate = r_.frameLength = r_.emphasis = 0;
    // The sync is the top 11 bits, all set.
    if (header >> 21 != 0x7FF) return false;
    r_.version = MpegVersionFromId(int(header >> 19));
    if (r_.version == 0) return false;
    r_.layer = MpegLayerFromField(int(header >> 17));
    // Negative results of the table helpers become 0, which IsValid rejects.
    r_.sampleRate = std::max(0, MpegSampleRate(r_.version, int(header >> 10) & 3));
    r_.errorProt = int(header >> 16) & 1;
    r_.copyright = int(header >> 3) & 1;
    r_.original = int(header >> 2) & 1;
    r_.mode = int(header >> 6) & 3;
    r_.modeExtension = int(header >> 4) & 3;
    r_.padding = int(header >> 9) & 1;
    r_.bitRate = std::max(0, MpegBitRateKbps(r_.version, r_.layer, int(header >> 12) & 15));
    r_.emphasis = int(header & 3);
    // Constant bit rate: the playing time of the audio bytes, tags left out.
    r_.duration = r_.bitRate > 0 && audioBytes > 0 ? int(audioBytes * 8 / (r_.bitRate * 1000)) : 0;
    r_.frameLength = MpegFrameLength(r_.version, r_.layer, r_.bitRate * 1000, r_.sampleRate, r_.padding);
    // Depends on r_.length and r_.fileDate, which Analyse sets before any search.
    return IsValid();
}

void TMPEGAudio::ResetStream() {
    Record reset;
    reset.fileDate = r_.fileDate;
    reset.length = r_.length;
    r_ = std::move(reset);
}

bool TMPEGAudio::ReadVbrHeader(ChunkReader& bytes, std::int64_t xingPos, std::int64_t audioEnd) {
    // The Xing header's place is derived from version and mode. When no Xing id stands there and
    // the search saw one, that position is used instead, so a VBRI header is only recognised when
    // it sits at the computed place.
    std::int64_t at = firstHeaderPos_ + MpegXingOffset(r_.version, r_.mode);
    std::uint8_t id[4];
    if (!bytes.Read(at, id, 4)) return false;
    if (LoadBE32(id) != kXingId && xingPos >= 0) {
        at = xingPos;
        if (!bytes.Read(at, id, 4)) return false;
    }
    if (LoadBE32(id) == kXingId) {
        // -1 marks variable bit rate; IsValid and GuessEncoder accept it.
        r_.bitRate = -1;
        std::uint8_t xing[116];
        if (!bytes.Read(at + 4, xing, sizeof xing)) return false;
        const std::uint32_t flags = LoadBE32(xing);
        std::size_t offset = 4;
        std::uint32_t frames = 0;
        // The fields follow the flags word in flag order; with flags 0x0F the frame count is at 4
        // and the scale at 4 + 4 + 4 + 100 = 112, the last word of the 116 bytes.
        if (flags & 1) frames = LoadBE32(xing + offset), offset += 4;
        if (flags & 2) offset += 4;  // byte count
        if (flags & 4) offset += 100;  // table of contents
        r_.vbrScale = (flags & 8) ? int(LoadBE32(xing + offset)) : 0;
        SetVbrFrameCount(frames, audioEnd);
    } else if (LoadBE32(id) == kVbriId) {
        // "VBRI", version 2, delay 2, quality 2, byte count 4, frame count 4 (big-endian).
        r_.bitRate = -1;
        std::uint8_t vbri[14];
        if (!bytes.Read(at + 4, vbri, sizeof vbri)) return false;
        // -1 is the VBRI mark that GuessEncoder maps to encoder 5.
        r_.vbrScale = -1;
        // The frame count follows the 2 + 2 + 2 + 4 bytes of version, delay, quality and byte
        // count.
        SetVbrFrameCount(LoadBE32(vbri + 10), audioEnd);
    }
    return true;
}

void TMPEGAudio::SetVbrFrameCount(std::uint32_t frames, std::int64_t audioEnd) {
    const MpegVbrLength vbr =
        MpegVbrLengthOf(r_.version, r_.layer, r_.sampleRate, frames, audioEnd - firstHeaderPos_, r_.length);
    r_.duration = int(vbr.seconds);
    // Without a frame count the decoded header's frame length stays.
    if (vbr.frames > 0) r_.frameLength = int(r_.length / vbr.frames);
}

// Later checks override earlier ones. Among the constant-bit-rate rules the last match wins: 192
// kbit/s in mode 1 without padding matches only the fourth rule and gives 4.
void TMPEGAudio::GuessEncoder() {
    int encoder = 0;
    if (r_.original == 0) encoder = 5;
    if (r_.copyright == 1) encoder = 3;
    if (r_.bitRate == -1) {
        switch (r_.vbrScale) {
            case -1: encoder = 5; break;
            case 0: case 11: case 22: case 33: case 44: case 55: case 66: case 77: case 88: encoder = 2; break;
            case 1: case 30: case 50: case 75: encoder = 3; break;
            case 100: if (r_.copyright == 0) encoder = 2; break;
            default: break;
        }
    } else if (r_.copyright == 0 && r_.original == 1) {
        struct Rule {
            bool (*bitRate)(int);
            int mode, padding, encoder;
        };
        static constexpr Rule kRules[] = {
            {[](int rate) { return rate > 160; }, 1, 1, 6},
            {[](int rate) { return rate > 192; }, 1, 0, 6},
            {[](int rate) { return rate == 160; }, 1, 1, 2},
            {[](int rate) { return rate == 128 || rate == 192; }, 1, 0, 4},
            {[](int rate) { return rate > 192; }, 0, 0, 4},
            {[](int rate) { return rate <= 128; }, 0, 1, 1},
        };
        for (const Rule& rule : kRules) {
            if (rule.bitRate(r_.bitRate) && r_.mode == rule.mode && r_.padding == rule.padding) encoder = rule.encoder;
        }
    }
    r_.encoder = encoder;
}

bool TMPEGAudio::IsValid() const {
    return r_.length > 5 && r_.version > 0 && r_.layer > 0 && r_.fileDate != 0 &&
           (r_.bitRate == -1 || r_.bitRate > 0) && r_.sampleRate > 0;
}

std::string TMPEGAudio::GetTitle() const {
    // DefaultTitle is only used for a file without an ID3v1 tag, and only when it is not empty.
    return !r_.hasTag && !DefaultTitle.empty() ? DefaultTitle : r_.tag.Title;
}

std::string TMPEGAudio::GetArtist() const {
    return !r_.hasTag && !DefaultArtist.empty() ? DefaultArtist : r_.tag.Artist;
}

std::string_view TMPEGAudio::EncoderName() const {
    return r_.encoder >= 0 && r_.encoder < int(kEncoderNames.size()) ? kEncoderNames[std::size_t(r_.encoder)]
                                                                      : kEncoderNames[0];
}

// The setters change only the texts in memory; WriteTag puts them into the file.
void TMPEGAudio::SetTitle(std::string_view text) { r_.tag.Title = Cut(text, kTextWidth); }
void TMPEGAudio::SetArtist(std::string_view text) { r_.tag.Artist = Cut(text, kTextWidth); }
void TMPEGAudio::SetAlbum(std::string_view text) { r_.tag.Album = Cut(text, kTextWidth); }
void TMPEGAudio::SetComment(std::string_view text) { r_.tag.Comment = Cut(text, kTextWidth); }
void TMPEGAudio::SetYear(std::string_view text) { r_.tag.Year = Cut(text, kYearWidth); }

int TMPEGAudio::WriteTag(IfReadOnly readOnly) {
    if (!Exists(fileName_)) return -1;
    // Replaces only the tag of a file longer than the tag itself, as RemoveTag cuts only such one.
    const int result = WriteId3v1Block(fileName_, BuildMpegAudioTagBlock(r_.tag), kId3v1Size + 1, readOnly);
    // The new analysis rereads the file, so r_.tag and hasTag then show what the file holds, even
    // when the write failed.
    Analyse();
    return result;
}

// Becomes false once a setter changes a text that the stored block does not match.
bool TMPEGAudio::TagIsWritten() const { return r_.hasTag && r_.tagBlock == BuildMpegAudioTagBlock(r_.tag); }

int TMPEGAudio::RemoveTag() {
    if (!Exists(fileName_)) return -1;
    // Returns -1 for a missing file and otherwise the result of RemoveId3v1Block, after which the
    // file is analysed again.
    const int result = RemoveId3v1Block(fileName_, kId3v1Size + 1);
    Analyse();
    return result;
}

}  // namespace velmora
