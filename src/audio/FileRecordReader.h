#pragma once

// The file record of one audio file: the numbers N1..N6 and the tag texts T1..T6 that the scan
// stores for it, read with the analyser its extension selects. One reader owns one instance of
// every analyser; a scan that runs on several threads gives each thread its own reader.

#include "audio/AudioInfo.h"
#include "audio/Flac.h"
#include "audio/Id3v2.h"
#include "audio/Monkey.h"
#include "audio/Mp4Audio.h"
#include "audio/MpegAudio.h"
#include "audio/MpegPlus.h"
#include "audio/OggOpus.h"
#include "audio/OggVorbis.h"
#include "audio/TwinVQ.h"
#include "audio/WavFile.h"
#include "audio/WavPack.h"
#include "core/RecordCodec.h"

#include <memory>
#include <optional>

namespace velmora {

// The scan settings that shape a file record.
struct FileRecordOptions {
    bool validFilesOnly = false;          // ValidFiles: files no analyser accepts are skipped
    int preferTag = 1;                    // PreferTag: 1 ID3v1 first, 2 ID3v2 first, else ID3v1 only
    bool guessedEncoderAsComment = false; // GuessedEncoder: the comment names the encoder
};

struct FileRecordFields {
    RecordNumberFields numbers{};
    RecordTextFields texts;
};

// How an ID3v2 track text is taken: as a record stores it, at most its two leading digits
// ("3/12" gives "3", "150" gives "15"), or as the tag holds it.
enum class Id3v2TrackText { kTwoLeadingDigits, kWhole };

// Fills texts from a loaded ID3v2 tag as PreferTag says (1: only empty fields, 2: every field
// the tag fills; other values leave texts as they are), each cleaned with CleanTagText at
// maxLength.
void MergeId3v2Tag(Tid3v2tag& tag, int preferTag, int maxLength, RecordTextFields& texts,
                   Id3v2TrackText track = Id3v2TrackText::kTwoLeadingDigits);

class FileRecordReader {
public:
    explicit FileRecordReader(const FileRecordOptions& options = {});

    // The record of the file, or nothing when the file is skipped (no analyser accepts it and
    // only valid files are wanted, or its extension names no audio format).
    std::optional<FileRecordFields> Read(const FileLocation& path);

private:
    // Each fills the record; false when the analyser does not accept the file.
    bool ReadMpegPlus(const FileLocation& path, FileRecordFields& record);
    bool ReadTwinVQ(const FileLocation& path, FileRecordFields& record);
    bool ReadOgg(const FileLocation& path, FileRecordFields& record);
    bool ReadOggVorbis(const FileLocation& path, FileRecordFields& record);
    bool ReadFlac(const FileLocation& path, FileRecordFields& record);
    bool ReadOpus(const FileLocation& path, FileRecordFields& record);
    bool ReadMp4(const FileLocation& path, FileRecordFields& record);
    bool TakeMp4MpegAudio(const FileLocation& path, FileRecordFields& record);
    bool ReadWavPack(const FileLocation& path, FileRecordFields& record);
    bool ReadWav(const FileLocation& path, FileRecordFields& record);
    bool ReadMonkey(const FileLocation& path, FileRecordFields& record);
    bool ReadMpegAudio(const FileLocation& path, FileRecordFields& record);
    // Fills the record from what a reader of today's formats found; false when it is not valid.
    bool TakeStream(const FileLocation& path, const AudioStreamInfo& info, int format, int detail, bool variableRate,
                    std::string_view encoder, FileRecordFields& record);
    // Merges the texts of the ID3v2 tag at offset as PreferTag says (see MergeId3v2Tag).
    void TakeId3v2Tag(const FileLocation& path, std::int64_t offset, RecordTextFields& texts);
    // The texts of the ID3v2 tag in front of a stream (one that starts behind offset 0) whose
    // own tags left every text empty.
    void TakeLeadingId3v2Tag(const FileLocation& path, std::int64_t streamStart, RecordTextFields& texts);

    FileRecordOptions options_;
    TMPEGAudio mpegAudio_;
    TAudioInfo audioInfo_;
    TMPEGplus mpegPlus_;
    TTwinVQ twinVq_;
    TOggVorbis oggVorbis_;
    TWAVfile wav_;
    Tid3v2tag id3v2_;
    TMonkey monkey_;
    TFlac flac_;
    TOggOpus opus_;
    TMp4Audio mp4_;
    TWavPack wavPack_;
};

}  // namespace velmora
