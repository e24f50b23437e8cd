#pragma once

#include "core/CollectionTree.h"
#include "platform/BackgroundJob.h"
#include "platform/Volumes.h"
#include "scan/FileAnalyser.h"
#include "scan/ScanSource.h"

#include <QDialog>

class QPushButton;

namespace velmora {

class ProgressLine;

// Runs one scan as a background job while it is shown: three lines of progress (volume, folder,
// file) and Cancel. The scan starts when the dialog is first shown; the dialog closes itself when
// the scan ends. Closed before that, it abandons the scan, which stops at its next file or
// folder, or whenever a stuck drive lets it: nothing waits for it. The scan never touches the
// collection: its volume waits in the outcome.
class ScanDialog : public QDialog {
    Q_OBJECT
public:
    ScanDialog(const VolumeTable& volumes, ScanRequest request, FileAnalyserFactory analysers,
               QWidget* parent = nullptr);

    // Valid once the dialog has closed.
    ScanOutcome& Outcome() { return outcome_; }
    QString VolumeLine() const;
    QString DirectoryLine() const;
    QString FileLine() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScanEnded(ScanOutcome outcome);
    void ShowProgress();

    const VolumeTable& volumes_;
    const ScanRequest request_;
    const FileAnalyserFactory analysers_;
    ProgressLine* volumeLine_;
    ProgressLine* directoryLine_;
    ProgressLine* fileLine_;
    QPushButton* cancel_;
    BackgroundJob job_;
    bool started_ = false;
    ScanOutcome outcome_;
};
using TForm22 = ScanDialog;

struct ScanRun {
    // False when the user stopped the scan before it ended.
    bool completed = false;
    // The new volume in the tree; kNoPosition when none was built.
    Position volume = kNoPosition;
    int files = 0;
};

// The one way a window starts a scan: runs it behind the scan dialog, then, on the window's
// thread, puts the new volume into the tree (AddScannedVolume). After a completed scan that met
// folders it could not read, warns of them.
ScanRun RunScan(CollectionTree& tree, const VolumeTable& volumes, const ScanRequest& request,
                const FileAnalyserFactory& analysers, QWidget* parent);

}  // namespace velmora
