#pragma once

// What a folder row of a report shows beyond its own record when the folder holds only files:
// "VBR" or "CBR" in place of "ABR" when all its files agree, and the sample rate, channel mode,
// type, artist, album, year and comment that all its files share.

#include "report/ReportProgress.h"
#include "report/ReportRows.h"
#include "report/ReportValues.h"

#include <optional>

namespace velmora {

// The shared values of the folder at `folder`; nothing when it holds a folder.
std::optional<FolderValues> ConsolidateFolder(const CollectionTree& tree, Position folder, const ReportValues& values);

// For every folder row; widens the widths to the new values. False when the report was stopped.
bool ConsolidateFolderRows(ReportRows& rows, const CollectionTree& tree, const ReportOptions& options,
                           ReportProgress& progress);

}  // namespace velmora
