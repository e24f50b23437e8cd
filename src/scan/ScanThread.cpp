/*
 * Runs one ScanSource as a background job. ScanLines turns the scan's three progress texts into
 * the job's three lines. Each line gets its translated prefix, and the prefixes are built once per
 * scan. TScanThread keeps its own copy of the request and the analyser factory and only a pointer
 * to the volume table. It passes the job's stop token to the scan.
 */
#include "scan/ScanThread.h"

#include "core/Messages.h"

#include <QFile>

namespace velmora {
namespace {

QString Prefix(Msg message) { return MessageText(message) + QStringLiteral(": "); }

// Catalogue names are UTF-8, unlike folder paths, which are decoded with the file system's
// encoding.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Passes the scan's texts on as the job's lines, with their prefixes.
class ScanLines final : public ScanProgress {
public:
    explicit ScanLines(JobProgress& progress)
        : progress_(progress),
          volumePrefix_(Prefix(Msg::Volume)),
          directoryPrefix_(Prefix(Msg::Directory)),
          filePrefix_(Prefix(Msg::File)) {}

    void VolumeChanged(std::string_view name) override {
        progress_.SetLine(TScanThread::kVolumeLine, volumePrefix_ + FromUtf8(name));
    }
    void FolderChanged(std::string_view path) override {
        progress_.SetLine(TScanThread::kDirectoryLine,
                          directoryPrefix_ + QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))));
    }
    void FileChanged(std::string_view name) override {
        progress_.SetLine(TScanThread::kFileLine, filePrefix_ + FromUtf8(name));
    }

private:
    JobProgress& progress_;
    const QString volumePrefix_, directoryPrefix_, filePrefix_;
};

}  // namespace

TScanThread::TScanThread(const VolumeTable& volumes, ScanRequest request, FileAnalyserFactory analysers)
    : volumes_(&volumes), request_(std::move(request)), analysers_(std::move(analysers)) {}

ScanOutcome TScanThread::operator()(JobProgress& progress) const {
    ScanLines lines(progress);
    // A fresh ScanLines per call binds the progress texts to this job; the job's stop token ends
    // the walk early.
    return ScanSource(*volumes_, request_, analysers_, lines, progress.StopToken());
}

}  // namespace velmora
