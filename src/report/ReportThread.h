#pragma once

// TReportThread: one report as the work of a background job, while the process window is shown.
// The collection tree and the target must stay as they are until the job has ended: the owner
// asks it to stop and waits for its end, never abandons it. The work only reads node texts and
// levels, which is safe while the window thread paints.
//
// Progress reaches the job as two lines and a count: 0 the status ("Process: " + phase), 1 the
// object ("Object: " + row name), and the rows handled of the pass.

#include "core/CollectionTree.h"
#include "platform/BackgroundJob.h"
#include "platform/files/SafeFileWriter.h"
#include "report/ReportOptions.h"
#include "report/ReportWriter.h"

#include <QString>

namespace velmora {

class TReportThread {
public:
    enum Line { kStatusLine, kObjectLine };

    // target: opened; the work commits it when the report is complete.
    TReportThread(const CollectionTree& tree, ReportOptions options, QString collectionFile,
                  SafeFileWriter& target);

    ReportOutcome operator()(JobProgress& progress) const;

private:
    const CollectionTree* tree_;
    ReportOptions options_;
    QString collectionFile_;
    SafeFileWriter* target_;
};

}  // namespace velmora
