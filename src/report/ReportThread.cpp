#include "report/ReportThread.h"

#include "core/Messages.h"

#include <chrono>
#include <string>

namespace velmora {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(50);

QString Prefix(Msg message) { return MessageText(message) + QStringLiteral(": "); }

}  // namespace

// Keeps the latest state and passes on what changed, at most once per interval.
class TReportThread::Reporter final : public ReportProgress {
public:
    explicit Reporter(TReportThread& thread)
        : thread_(thread), statusPrefix_(Prefix(Msg::Process)), objectPrefix_(Prefix(Msg::Object)) {}

    void PhaseChanged(Msg phase) override {
        phase_ = phase;
        phaseChanged_ = true;
        SendWhenDue();
    }
    void ObjectChanged(std::string_view name) override {
        object_.assign(name);
        objectChanged_ = true;
        SendWhenDue();
    }
    void ProgressChanged(int position, int maximum) override {
        position_ = position;
        maximum_ = maximum;
        progressChanged_ = true;
        SendWhenDue();
    }
    bool StopRequested() const override { return thread_.stop_.load(std::memory_order_relaxed); }

    void Send() {
        lastSent_ = std::chrono::steady_clock::now();
        if (std::exchange(phaseChanged_, false)) emit thread_.StatusText(statusPrefix_ + MessageText(phase_));
        if (std::exchange(objectChanged_, false)) {
            emit thread_.ObjectText(objectPrefix_ + QString::fromUtf8(object_.data(), qsizetype(object_.size())));
        }
        if (std::exchange(progressChanged_, false)) emit thread_.ProgressChanged(position_, maximum_);
    }

private:
    void SendWhenDue() {
        if (std::chrono::steady_clock::now() - lastSent_ >= kProgressInterval) Send();
    }

    TReportThread& thread_;
    const QString statusPrefix_, objectPrefix_;
    std::chrono::steady_clock::time_point lastSent_{};
    Msg phase_ = Msg::CopySelectedObjects;
    std::string object_;
    int position_ = 0, maximum_ = 0;
    bool phaseChanged_ = false, objectChanged_ = false, progressChanged_ = false;
};

TReportThread::TReportThread(const CollectionTree& tree, ReportOptions options, QString collectionFile,
                             SafeFileWriter& target, QObject* parent)
    : QThread(parent),
      tree_(tree),
      options_(options),
      collectionFile_(std::move(collectionFile)),
      target_(target) {}

TReportThread::~TReportThread() {
    RequestStop();
    wait();
}

void TReportThread::run() {
    Reporter reporter(*this);
    outcome_ = WriteReport(tree_, options_, collectionFile_, target_, reporter);
    reporter.Send();
}

}  // namespace velmora
