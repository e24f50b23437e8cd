#pragma once

// The file record of one audio file: the numbers N1..N6 and the tag texts T1..T6 that the scan
// stores for it, read with the analyser its extension selects. One reader owns one instance of
// every analyser; a scan that runs on several threads gives each thread its own reader.

#include "audio/AudioInfo.h"
#include "audio/Id3v2.h"
#include "audio/Monkey.h"
#include "audio/MpegAudio.h"
#include "audio/MpegPlus.h"
#include "audio/OggVorbis.h"
#include "audio/TwinVQ.h"
#include "audio/WavFile.h"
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
    bool ReadOggVorbis(const NativePath& path, FileRecordFields& record);
    bool ReadWav(const NativePath& path, FileRecordFields& record);
    bool ReadMonkey(const NativePath& path, FileRecordFields& record);
    bool ReadMpegAudio(const NativePath& path, FileRecordFields& record);
    // Fills the fields from the loaded ID3v2 tag as PreferTag says.
    void MergeId3v2Tag(RecordTextFields& texts);

    FileRecordOptions options_;
    TMPEGAudio mpegAudio_;
    TAudioInfo audioInfo_;
    TMPEGplus mpegPlus_;
    TTwinVQ twinVq_;
    TOggVorbis oggVorbis_;
    TWAVfile wav_;
    Tid3v2tag id3v2_;
    TMonkey monkey_;
};

}  // namespace velmora
