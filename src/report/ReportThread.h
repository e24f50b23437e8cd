#pragma once

// TReportThread: writes one report on a worker thread while the process window is shown. The
// collection tree must stay unchanged until the thread has finished; the worker only reads node
// texts and levels, which is safe while the window thread paints.
//
// Progress reaches the owner's thread by queued signals: the status line ("Process: " + phase),
// the object line ("Object: " + row name) and the progress bar, at most twenty times a second,
// and the latest state once more at the end.

#include "core/CollectionTree.h"
#include "platform/files/SafeFileWriter.h"
#include "report/ReportOptions.h"
#include "report/ReportWriter.h"

#include <QString>
#include <QThread>

#include <atomic>

namespace velmora {

class TReportThread final : public QThread {
    Q_OBJECT
public:
    // target: opened; the thread commits it when the report is complete. Connect, then start().
    TReportThread(const CollectionTree& tree, ReportOptions options, QString collectionFile,
                  SafeFileWriter& target, QObject* parent = nullptr);
    // Requests the stop and waits for the thread.
    ~TReportThread() override;

    // From any thread: the worker stops before its next row.
    void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
    // Valid once the thread has finished.
    ReportOutcome Outcome() const { return outcome_; }

signals:
    void StatusText(const QString& text);
    void ObjectText(const QString& text);
    void ProgressChanged(int position, int maximum);

protected:
    void run() override;

private:
    class Reporter;

    const CollectionTree& tree_;
    const ReportOptions options_;
    const QString collectionFile_;
    SafeFileWriter& target_;
    std::atomic<bool> stop_{false};
    ReportOutcome outcome_ = ReportOutcome::Stopped;
};

}  // namespace velmora
