/*
 * Runs WriteReport as a background job and turns its ReportProgress calls into the job's two text
 * lines and its count. ReportLines passes phases and counts on at once but throttles row names.
 * Every name is stored, and it is sent only when kObjectInterval has passed since the last send.
 * When the report ends, operator() sends the stored name once more, so the object line shows the
 * latest value even if it came within the interval.
 */
#include "report/ReportThread.h"

#include "core/Messages.h"

#include <chrono>
#include <string>

namespace velmora {
namespace {

// The row names change a million times in a big report; the window shows a few a second.
constexpr auto kObjectInterval = std::chrono::milliseconds(20);

QString Prefix(Msg message) { return MessageText(message) + QStringLiteral(": "); }

// Passes the report's progress on as the job's lines and count.
class ReportLines final : public ReportProgress {
public:
    explicit ReportLines(JobProgress& progress)
        : progress_(progress), statusPrefix_(Prefix(Msg::Process)), objectPrefix_(Prefix(Msg::Object)) {}

    void PhaseChanged(Msg phase) override {
        // Every phase is shown as the status prefix followed by the phase's message text.
        progress_.SetLine(TReportThread::kStatusLine, statusPrefix_ + MessageText(phase));
    }
    void ObjectChanged(std::string_view name) override {
        object_.assign(name);
        // objectSent_ starts at the clock's epoch, so the first name normally goes out at once.
        // Names that arrive within 20 ms of a send are only kept, and a later name replaces them.
        if (std::chrono::steady_clock::now() - objectSent_ >= kObjectInterval) SendObject();
    }
    void ProgressChanged(int position, int maximum) override { progress_.SetProgress(position, maximum); }
    bool StopRequested() const override { return progress_.StopRequested(); }

    // Public so that operator() can force a final send whatever the interval.
    void SendObject() {
        objectSent_ = std::chrono::steady_clock::now();
        progress_.SetLine(TReportThread::kObjectLine,
                          objectPrefix_ + QString::fromUtf8(object_.data(), qsizetype(object_.size())));
    }

private:
    JobProgress& progress_;
    const QString statusPrefix_, objectPrefix_;
    std::string object_;
    std::chrono::steady_clock::time_point objectSent_{};
};

}  // namespace

TReportThread::TReportThread(const CollectionTree& tree, ReportOptions options, QString collectionFile,
                             SafeFileWriter& target)
    : tree_(&tree), options_(std::move(options)), collectionFile_(std::move(collectionFile)), target_(&target) {}

ReportOutcome TReportThread::operator()(JobProgress& progress) const {
    ReportLines lines(progress);
    // The tree and target are held as pointers set at construction and must still be alive here.
    const ReportOutcome outcome = WriteReport(*tree_, options_, collectionFile_, *target_, lines);
    // Without this final send, the object line could keep a name that the throttle held back, such
    // as the empty name that ends a pass.
    lines.SendObject();
    return outcome;
}

}  // namespace velmora
