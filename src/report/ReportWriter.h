#pragma once

// Writes one report of the collection tree: copies the rows, sorts them, consolidates folders,
// formats every row in the chosen layout and writes it to the target, which takes the file's
// place only after the last line. A stop request or a write error leaves the file as it was.

#include "core/CollectionTree.h"
#include "platform/files/SafeFileWriter.h"
#include "report/ReportOptions.h"
#include "report/ReportProgress.h"

#include <QString>

namespace velmora {

enum class ReportOutcome { Written, Stopped, WriteFailed };

// target: opened by the caller (so that a file that cannot be written is known before any work);
// committed here on success. collectionFile: the current collection file, for the collection row.
ReportOutcome WriteReport(const CollectionTree& tree, const ReportOptions& options, const QString& collectionFile,
                          SafeFileWriter& target, ReportProgress& progress);

}  // namespace velmora
