#pragma once

// TMPEGAudio: the primary analyser of MPEG audio files (mpa, mp1, mp2, mp3). It finds the first
// frame by a bounded byte-wise search, confirms it with the following frame, reads a Xing or
// VBRI header, guesses the encoder and reads the ID3v1 tag; it also writes and removes ID3v1
// tags. One instance serves many files; every analysis starts from a reset record.
//
// The search tries the header positions 0 to 6 (or the first 1000 bytes behind a leading ID3v2
// tag), then jumps to the middle of the file and covers 10000 bytes there; files of 20000 bytes
// or less are searched whole.

#include "audio/AudioFile.h"
#include "audio/Id3v1.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class ChunkReader;

class TMPEGAudio {
public:
    // Stores the name and, when AutoAnalyse is on, analyses the file.
    void SetFileName(const FileLocation& name);
    const FileLocation& FileName() const { return fileName_; }
    // Fills the results from the file named by FileName (a path alone expanded to an absolute one).
    void Analyse();
    // The same over that file opened by the caller, who may read it again afterwards.
    void Analyse(AudioFile& file);

    bool IsValid() const;
    bool HasTag() const { return r_.hasTag; }
    // The default title or artist when there is no tag and the default is not empty.
    std::string GetTitle() const;
    std::string GetArtist() const;
    std::string_view EncoderName() const;

    // Change the tag fields in memory only; texts keep their first 30 (the year 4) characters.
    void SetTitle(std::string_view text);
    void SetArtist(std::string_view text);
    void SetAlbum(std::string_view text);
    void SetComment(std::string_view text);
    void SetYear(std::string_view text);
    void SetGenre(std::uint8_t genre) { r_.tag.Genre = genre; }
    void SetTrack(std::uint8_t track) { r_.tag.Track = track; }

    // Write the fields as an ID3v1 tag at the end of the file (replacing an old one), or cut the
    // tag off. -1 when the file does not exist, else 0 when done or an errno value (Id3v1.h tells
    // which files are refused). Both analyse the file again afterwards.
    int WriteTag(IfReadOnly readOnly = IfReadOnly::kRefuse);
    int RemoveTag();
    // True when the file as analysed last ends with the very tag WriteTag would write now.
    bool TagIsWritten() const;

    std::string_view Header() const { return r_.hasTag ? "TAG" : "BAD"; }
    const std::string& Title() const { return r_.tag.Title; }
    const std::string& Artist() const { return r_.tag.Artist; }
    const std::string& Album() const { return r_.tag.Album; }
    const std::string& Year() const { return r_.tag.Year; }
    const std::string& Comment() const { return r_.tag.Comment; }
    std::uint8_t Genre() const { return r_.tag.Genre; }
    std::uint8_t Track() const { return r_.tag.Track; }
    int Duration() const { return r_.duration; }  // whole seconds
    std::int64_t Length() const { return r_.length; }  // file size in bytes
    int Version() const { return r_.version; }  // 1, 2, 3 (= MPEG-2.5); 0 none
    int Layer() const { return r_.layer; }
    int SampleRate() const { return r_.sampleRate; }
    int BitRate() const { return r_.bitRate; }  // kbit/s; -1 for a Xing or VBRI stream
    int Emphasis() const { return r_.emphasis; }
    int Encoder() const { return r_.encoder; }  // 0..6, see EncoderName
    int VbrScale() const { return r_.vbrScale; }  // Xing quality; -1 for VBRI
    int Mode() const { return r_.mode; }  // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int ModeExtension() const { return r_.modeExtension; }
    int Copyright() const { return r_.copyright; }
    int Original() const { return r_.original; }
    int ErrorProt() const { return r_.errorProt; }  // the raw protection bit
    int Padding() const { return r_.padding; }
    int FrameLength() const { return r_.frameLength; }  // average for Xing and VBRI streams
    std::int64_t FileDate() const { return r_.fileDate; }

    std::int64_t FirstHeaderPos() const { return firstHeaderPos_; }
    std::int64_t SearchLimit() const { return searchLimit_; }

    bool AutoAnalyse = true;
    std::string DefaultTitle = "Unknown Title";
    std::string DefaultArtist = "Unknown Artist";

private:
    struct Record {
        bool hasTag = false;
        Id3v1Block tagBlock{};   // the tag as the file holds it
        MpegAudioTagFields tag;  // without a tag, the title is the file name
        int duration = 0;
        std::int64_t length = 0;
        int version = 0, layer = 0, sampleRate = 0, bitRate = 0, emphasis = 0, encoder = 0, vbrScale = 0;
        int mode = 0, modeExtension = 0, copyright = 0, original = 0, errorProt = 0, padding = 0;
        int frameLength = 0;
        std::int64_t fileDate = 0;
    };

    bool FindConfirmedFrame(ChunkReader& bytes, std::int64_t audioBytes, std::int64_t& xingPos);
    bool DecodeHeader(std::uint32_t header, std::int64_t audioBytes);
    void ResetStream();
    // audioEnd: where the audio ends (before an ID3v1 tag).
    bool ReadVbrHeader(ChunkReader& bytes, std::int64_t xingPos, std::int64_t audioEnd);
    void SetVbrFrameCount(std::uint32_t frames, std::int64_t audioEnd);
    void GuessEncoder();

    FileLocation fileName_{QByteArray()};
    Record r_;
    std::int64_t firstHeaderPos_ = 0;
    std::int64_t searchLimit_ = 0;
};

}  // namespace velmora
