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

// Fills texts from a loaded ID3v2 tag as PreferTag says (1: only empty fields, 2: every field
// the tag fills; other values leave texts as they are), each cleaned with CleanTagText at
// maxLength. The track keeps at most its two leading digits ("3/12" gives "3").
void MergeId3v2Tag(Tid3v2tag& tag, int preferTag, int maxLength, RecordTextFields& texts);

class FileRecordReader {
public:
    explicit FileRecordReader(const FileRecordOptions& options = {});

    // The record of the file, or nothing when the file is skipped (no analyser accepts it and
    // only valid files are wanted, or its extension names no audio format).
    std::optional<FileRecordFields> Read(const NativePath& path);

private:
    // Each fills the record; false when the analyser does not accept the file.
    bool ReadMpegPlus(const NativePath& path, FileRecordFields& record);
    bool ReadTwinVQ(const NativePath& path, FileRecordFields& record);
    bool ReadOgg(const NativePath& path, FileRecordFields& record);
    bool ReadOggVorbis(const NativePath& path, FileRecordFields& record);
    bool ReadFlac(const NativePath& path, FileRecordFields& record);
    bool ReadOpus(const NativePath& path, FileRecordFields& record);
    bool ReadMp4(const NativePath& path, FileRecordFields& record);
    bool TakeMp4MpegAudio(const NativePath& path, FileRecordFields& record);
    bool ReadWavPack(const NativePath& path, FileRecordFields& record);
    bool ReadWav(const NativePath& path, FileRecordFields& record);
    bool ReadMonkey(const NativePath& path, FileRecordFields& record);
    bool ReadMpegAudio(const NativePath& path, FileRecordFields& record);
    // Fills the record from what a reader of today's formats found; false when it is not valid.
    bool TakeStream(const NativePath& path, const AudioStreamInfo& info, int format, int detail, bool variableRate,
                    std::string_view encoder, FileRecordFields& record);
    // Merges the texts of the ID3v2 tag at offset as PreferTag says (see MergeId3v2Tag).
    void TakeId3v2Tag(const NativePath& path, std::int64_t offset, RecordTextFields& texts);
    // The texts of the ID3v2 tag in front of a stream (one that starts behind offset 0) whose
    // own tags left every text empty.
    void TakeLeadingId3v2Tag(const NativePath& path, std::int64_t streamStart, RecordTextFields& texts);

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
