#pragma once

// What the verbs that take fingerprints print: a line of progress on a terminal while the pass
// runs, then a warning for each file that got none and a line of figures.

#include "fingerprint/FingerprintPass.h"

#include <QString>

#include <chrono>
#include <string>

namespace velmora::cli {

// Rewritten at most five times a second: files done of all, files per second, the file.
class TerminalFingerprintProgress final : public FingerprintProgress {
public:
    TerminalFingerprintProgress();
    ~TerminalFingerprintProgress() override;
    void FileDone(std::size_t done, std::size_t total, std::string_view path) override;

private:
    using Clock = std::chrono::steady_clock;
    const bool shown_;
    bool written_ = false;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_{};
};

// Warnings on stderr, "fingerprints: N taken, N kept, N failed" on stdout; 0, or the failure exit
// code with a message naming the store when it could not be written.
int ReportFingerprints(const FingerprintSummary& summary, const QString& storeFile);

// Takes the fingerprints of the volume at `volume`, just scanned from `source` into the collection
// saved as collectionFile, with progress on the terminal, and reports them; the exit code.
int FingerprintScannedVolume(const CollectionTree& tree, Position volume, const QString& collectionFile,
                             const SourceVolume& source);

}  // namespace velmora::cli
