#include "scan/ScanThread.h"

#include "core/Messages.h"

#include <QFile>

#include <chrono>
#include <string>

namespace velmora {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(50);

QString Prefix(Msg message) { return MessageText(message) + QStringLiteral(": "); }

}  // namespace

// Keeps the latest texts and sends those that changed, at most once per interval.
class TScanThread::Reporter final : public ScanProgress {
public:
    explicit Reporter(TScanThread& thread) : thread_(thread) {}

    void VolumeChanged(std::string_view name) override {
        volume_.assign(name);
        volumeChanged_ = true;
        SendWhenDue();
    }
    void FolderChanged(std::string_view path) override {
        folder_.assign(path);
        folderChanged_ = true;
        SendWhenDue();
    }
    void FileChanged(std::string_view name) override {
        file_.assign(name);
        fileChanged_ = true;
        SendWhenDue();
    }

    void Send() {
        lastSent_ = std::chrono::steady_clock::now();
        if (std::exchange(volumeChanged_, false)) {
            emit thread_.VolumeText(thread_.volumePrefix_ + QString::fromStdString(volume_));
        }
        if (std::exchange(folderChanged_, false)) {
            emit thread_.DirectoryText(
                thread_.directoryPrefix_ +
                QFile::decodeName(QByteArray(folder_.data(), qsizetype(folder_.size()))));
        }
        if (std::exchange(fileChanged_, false)) {
            emit thread_.FileText(thread_.filePrefix_ + QString::fromStdString(file_));
        }
    }

private:
    void SendWhenDue() {
        if (std::chrono::steady_clock::now() - lastSent_ >= kProgressInterval) Send();
    }

    TScanThread& thread_;
    std::chrono::steady_clock::time_point lastSent_{};
    std::string volume_, folder_, file_;
    bool volumeChanged_ = false, folderChanged_ = false, fileChanged_ = false;
};

TScanThread::TScanThread(const VolumeTable& volumes, ScanRequest request, FileAnalyserFactory analysers,
                         QObject* parent)
    : QThread(parent),
      volumes_(volumes),
      request_(std::move(request)),
      analysers_(std::move(analysers)),
      volumePrefix_(Prefix(Msg::Volume)),
      directoryPrefix_(Prefix(Msg::Directory)),
      filePrefix_(Prefix(Msg::File)) {}

TScanThread::~TScanThread() {
    RequestStop();
    wait();
}

void TScanThread::run() {
    Reporter reporter(*this);
    outcome_ = ScanSource(volumes_, request_, analysers_, reporter, stop_.get_token());
    reporter.Send();
}

}  // namespace velmora
