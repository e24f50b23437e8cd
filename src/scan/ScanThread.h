#pragma once

// TScanThread: one scan (ScanSource) as the work of a background job, while the scan dialog is
// shown. The scan builds its volume in a tree of its own, which the owner takes from the outcome
// on its own thread and puts into the collection itself; the work holds copies of everything
// else it needs but the volume table, so a scan stuck in the kernel may be abandoned.
//
// Progress reaches the job as three lines, each with its prefix: 0 "Volume: " + name,
// 1 "Directory: " + path, 2 "File: " + name.

#include "platform/BackgroundJob.h"
#include "platform/Volumes.h"
#include "scan/FileAnalyser.h"
#include "scan/ScanSource.h"

namespace velmora {

class TScanThread {
public:
    enum Line { kVolumeLine, kDirectoryLine, kFileLine };

    // The volume table must outlive the work.
    TScanThread(const VolumeTable& volumes, ScanRequest request, FileAnalyserFactory analysers);

    ScanOutcome operator()(JobProgress& progress) const;

private:
    const VolumeTable* volumes_;
    ScanRequest request_;
    FileAnalyserFactory analysers_;
};

}  // namespace velmora
