#pragma once

// What the scan asks of the audio analysers: the record fields of one audio file. Each worker
// of a scan owns one FileAnalyser (one set of analyser objects) for the whole scan.

#include "audio/AudioFile.h"
#include "core/RecordCodec.h"

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

struct FileFields {
    RecordNumberFields numbers{};
    RecordTextFields texts;
};

class FileAnalyser {
public:
    virtual ~FileAnalyser() = default;
    // The fields of the file's record; none when the file is skipped.
    virtual std::optional<FileFields> Analyse(const NativePath& path) = 0;
};

using FileAnalyserFactory = std::function<std::unique_ptr<FileAnalyser>()>;

}  // namespace velmora
