#include "scan/FileAnalyser.h"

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
    return [options] { return std::make_unique<RecordReaderAnalyser>(options); };
}

}  // namespace velmora
