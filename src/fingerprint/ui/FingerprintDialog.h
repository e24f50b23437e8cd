#pragma once

// Takes the fingerprints of a volume behind a window: the volume, a bar of files done, the file
// being read, and Cancel. The pass runs as a background job; Cancel stops it after the files being
// decoded, and what was taken is still written. The window never waits for the pass.

#include "fingerprint/FingerprintPass.h"
#include "platform/BackgroundJob.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmora {

class FingerprintDialog : public QDialog {
    Q_OBJECT
public:
    FingerprintDialog(const QString& volumeName, std::vector<std::string> paths, FingerprintRequest request,
                      QWidget* parent = nullptr);

    // Once the dialog has closed: what the pass did; none when it was cancelled.
    const std::optional<FingerprintSummary>& Summary() const { return summary_; }
    QProgressBar& Bar() const { return *bar_; }
    QString FileLine() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowProgress();

    std::vector<std::string> paths_;
    const FingerprintRequest request_;
    QProgressBar* bar_;
    QLabel* file_;
    QPushButton* cancel_;
    BackgroundJob job_;
    bool started_ = false;
    std::optional<FingerprintSummary> summary_;
};

// Takes the fingerprints of the volume at `volume` of the tree behind the dialog, then shows what
// could not be fingerprinted (or written) in a message window.
void TakeFingerprints(const CollectionTree& tree, Position volume, const FingerprintRequest& request,
                      QWidget* parent);

}  // namespace velmora
