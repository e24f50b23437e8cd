#pragma once

// What the scan asks of the audio analysers: the record fields of one audio file. Each worker
// of a scan owns one FileAnalyser (one set of analyser objects) for the whole scan.

#include "audio/AudioFile.h"
#include "audio/FileRecordReader.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

class FileAnalyser {
public:
    virtual ~FileAnalyser() = default;
    // The fields of the file's record; none when the file is skipped.
    virtual std::optional<FileRecordFields> Analyse(const FileLocation& path) = 0;
};

using FileAnalyserFactory = std::function<std::unique_ptr<FileAnalyser>()>;

// Analysers that read each file with a FileRecordReader of their own.
FileAnalyserFactory FileRecordAnalysers(const FileRecordOptions& options);
// What shapes their records besides the files' bytes: the options and the code page of 8-bit tag
// texts. A scan reuses kept records only while this stays the same (ScanRequest::recordSettings).
std::string RecordSettingsKey(const FileRecordOptions& options);

}  // namespace velmora
