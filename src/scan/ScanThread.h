#pragma once

// TScanThread: runs one scan (ScanSource) on a worker thread while the scan dialog is shown. The
// scan builds its volume in a tree of its own, which the owner takes after QThread::finished
// (delivered on the owner's thread) and wait(), and puts into the collection itself.
//
// Progress reaches the owner's thread as three texts, each with its prefix ("Volume: " + name,
// "Directory: " + path, "File: " + name), by queued signals: at most one batch every 50 ms, and
// the latest texts once more at the end, so showing them never slows the scan.

#include "platform/Volumes.h"
#include "scan/FileAnalyser.h"
#include "scan/ScanSource.h"

#include <QString>
#include <QThread>

#include <stop_token>

namespace velmora {

class TScanThread final : public QThread {
    Q_OBJECT
public:
    // Connect to the signals, then start().
    TScanThread(const VolumeTable& volumes, ScanRequest request, FileAnalyserFactory analysers,
                QObject* parent = nullptr);
    // Requests the stop and waits for the thread.
    ~TScanThread() override;

    // From any thread: the walk stops before its next folder or file.
    void RequestStop() { stop_.request_stop(); }
    // Valid once the thread has finished; the volume is the taker's.
    ScanOutcome TakeOutcome() { return std::move(outcome_); }

signals:
    void VolumeText(const QString& text);
    void DirectoryText(const QString& text);
    void FileText(const QString& text);

protected:
    void run() override;

private:
    class Reporter;

    const VolumeTable& volumes_;
    const ScanRequest request_;
    const FileAnalyserFactory analysers_;
    const QString volumePrefix_, directoryPrefix_, filePrefix_;
    std::stop_source stop_;
    ScanOutcome outcome_;
};

}  // namespace velmora
