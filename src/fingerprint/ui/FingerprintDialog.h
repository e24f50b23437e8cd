#pragma once

// Takes the fingerprints of a volume behind a window: the volume, a bar of files done, the file
// being read, and Cancel. The pass runs on a thread of its own; Cancel stops it after the files
// being decoded, and what was taken is kept. However the window closes, it waits for the pass.

#include "fingerprint/FingerprintPass.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmora {

class FingerprintThread;

class FingerprintDialog : public QDialog {
    Q_OBJECT
public:
    FingerprintDialog(const QString& volumeName, std::vector<std::string> paths, FingerprintRequest request,
                      QWidget* parent = nullptr);
    ~FingerprintDialog() override;

    // Valid once the dialog has closed.
    const FingerprintSummary& Summary() const { return summary_; }
    QProgressBar& Bar() const { return *bar_; }
    QString FileLine() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Stop();

    std::vector<std::string> paths_;
    const FingerprintRequest request_;
    QProgressBar* bar_;
    QLabel* file_;
    QPushButton* cancel_;
    std::unique_ptr<FingerprintThread> thread_;
    FingerprintSummary summary_;
};

// Takes the fingerprints of the volume at `volume` of the tree behind the dialog, then shows what
// could not be fingerprinted (or written) in a message window.
void TakeFingerprints(const CollectionTree& tree, Position volume, const FingerprintRequest& request,
                      QWidget* parent);

}  // namespace velmora
