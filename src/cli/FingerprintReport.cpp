/*
 * Shows terminal progress and results for fingerprint passes. TerminalFingerprintProgress rewrites
 * a single stderr status line as files finish, but only when stderr is a terminal, and erases that
 * line when destroyed. ReportFingerprints then prints a warning for each failed file and a summary
 * line. FingerprintScannedVolume runs the pass over one volume's files, ending the progress
 * object's lifetime before the report is printed.
 */
#include "cli/FingerprintReport.h"

#include "cli/CliVerbs.h"
#include "core/Messages.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace velmora::cli {

// With stderr redirected, FileDone writes nothing.
TerminalFingerprintProgress::TerminalFingerprintProgress() : shown_(::isatty(STDERR_FILENO) == 1) {}

TerminalFingerprintProgress::~TerminalFingerprintProgress() {
    // The carriage return and erase-to-end-of-line sequence leave the cursor at the start of a
    // blank line.
    if (written_) std::fputs("\r\033[K", stderr);
}

void TerminalFingerprintProgress::FileDone(std::size_t done, std::size_t total, std::string_view path) {
    if (!shown_) return;
    const auto now = Clock::now();
    // Updates are throttled to one per 200 ms, except that the last file (done equal to total) is
    // always shown.
    if (now - lastShown_ < std::chrono::milliseconds(200) && done < total) return;
    lastShown_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    constexpr std::size_t kPathWidth = 50;
    // Only the last 50 bytes of the path are kept, with "..." printed in front when it was cut. An
    // 80-byte path shows "..." plus its last 50 bytes.
    const std::string_view tail = path.substr(path.size() > kPathWidth ? path.size() - kPathWidth : 0);
    std::fprintf(stderr, "\r\033[Kfingerprints: %zu of %zu, %.1f files/s, %s%.*s", done, total,
                 seconds > 0 ? double(done) / seconds : 0.0, tail.size() < path.size() ? "..." : "",
                 int(tail.size()), tail.data());
    written_ = true;
}

int ReportFingerprints(const FingerprintSummary& summary, const QString& storeFile) {
    QTextStream err(stderr);
    for (const FingerprintFailure& failure : summary.failures) {
        err << "velmora-cli: warning: " << MessageText(Msg::CannotDecode) << " (" << QString::fromStdString(failure.reason)
            << "): " << QFile::decodeName(failure.path) << '\n';
    }
    err.flush();
    // The warnings print even when the store could not be saved; the summary line prints only on
    // success.
    if (!summary.saved) return Fail(MessageText(Msg::CannotSaveFile) + QStringLiteral(": ") + storeFile);
    QTextStream(stdout) << "fingerprints: " << summary.taken << " taken, " << summary.kept << " kept, "
                        << summary.failures.size() << " failed" << (summary.stopped ? ", stopped" : "") << '\n';
    return 0;
}

int FingerprintScannedVolume(const CollectionTree& tree, Position volume, const QString& collectionFile,
                             const SourceVolume& source) {
    const FingerprintRequest request = FingerprintRequestFor(collectionFile, source);
    FingerprintSummary summary;
    {
        TerminalFingerprintProgress progress;
        summary = FingerprintFiles(VolumeFilePaths(tree, volume), request, progress, {});
    }
    return ReportFingerprints(summary, request.storeFile);
}

}  // namespace velmora::cli
