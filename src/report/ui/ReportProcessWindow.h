#pragma once

#include "core/CollectionTree.h"
#include "platform/files/SafeFileWriter.h"
#include "report/ReportOptions.h"
#include "report/ReportWriter.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmora {

class TReportThread;

// Writes one report while it is shown: the phase, the row being handled, a progress bar and
// Cancel. The report starts when the window is first shown and the window closes itself when the
// report ends; however it closes, it stops the worker and waits for it first.
class ReportProcessWindow : public QDialog {
    Q_OBJECT
public:
    // target: opened; committed by the worker when the report is complete.
    ReportProcessWindow(const CollectionTree& tree, const ReportOptions& options, const QString& collectionFile,
                        SafeFileWriter& target, QWidget* parent = nullptr);
    ~ReportProcessWindow() override;

    // Valid once the window has closed: Stopped after Cancel or the close box, unless the report was
    // complete by then.
    ReportOutcome Outcome() const { return outcome_; }
    QString StatusLine() const;
    QString ObjectLine() const;
    QProgressBar* ProgressBar() const { return progress_; }
    QPushButton* CancelButton() const { return cancel_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReportEnded();
    void StopReport();

    const CollectionTree& tree_;
    const ReportOptions options_;
    const QString collectionFile_;
    SafeFileWriter& target_;
    QLabel* status_;
    QLabel* object_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    std::unique_ptr<TReportThread> thread_;
    ReportOutcome outcome_ = ReportOutcome::Stopped;
};
using TForm10 = ReportProcessWindow;

}  // namespace velmora
