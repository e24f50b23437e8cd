#pragma once

#include "core/CollectionTree.h"
#include "platform/BackgroundJob.h"
#include "platform/files/SafeFileWriter.h"
#include "report/ReportOptions.h"
#include "report/ReportWriter.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmora {

// Writes one report as a background job while it is shown: the phase, the row being handled, a
// progress bar and Cancel. The report starts when the window is first shown and the window closes
// itself when the report ends. Cancel or the close box ask the job to stop: the window then says
// "Please wait" and closes when the job has ended, the events served meanwhile.
class ReportProcessWindow : public QDialog {
    Q_OBJECT
public:
    // target: opened; committed by the worker when the report is complete.
    ReportProcessWindow(const CollectionTree& tree, const ReportOptions& options, const QString& collectionFile,
                        SafeFileWriter& target, QWidget* parent = nullptr);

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
    void ShowProgress();
    void ReportEnded(ReportOutcome outcome);

    const CollectionTree& tree_;
    const ReportOptions options_;
    const QString collectionFile_;
    SafeFileWriter& target_;
    QLabel* status_;
    QLabel* object_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    BackgroundJob job_;
    bool started_ = false;
    ReportOutcome outcome_ = ReportOutcome::Stopped;
};
using TForm10 = ReportProcessWindow;

}  // namespace velmora
