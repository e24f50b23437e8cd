/*
 * Adapts FileRecordReader to the FileAnalyser interface and builds a text key from the record
 * settings.
 */
#include "scan/FileAnalyser.h"

#include "audio/TagCodePage.h"

namespace velmora {
namespace {

class RecordReaderAnalyser final : public FileAnalyser {
public:
    explicit RecordReaderAnalyser(const FileRecordOptions& options) : reader_(options) {}
    std::optional<FileRecordFields> Analyse(const FileLocation& path) override { return reader_.Read(path); }

private:
    FileRecordReader reader_;
};

}  // namespace

FileAnalyserFactory FileRecordAnalysers(const FileRecordOptions& options) {
    // Each call makes a new reader from the captured copy of the options, so every caller owns a
    // separate analyser.
    return [options] { return std::make_unique<RecordReaderAnalyser>(options); };
}

std::string RecordSettingsKey(const FileRecordOptions& options) {
    // The key changes whenever any of the three flags or the tag code page name changes.
    return "valid files only " + std::to_string(int(options.validFilesOnly)) + ", preferred tag " +
           std::to_string(options.preferTag) + ", encoder as comment " +
           std::to_string(int(options.guessedEncoderAsComment)) + ", code page " + TagCodePage()->Name();
}

}  // namespace velmora
