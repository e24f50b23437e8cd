#pragma once

// Sorting a report: the rows below each row are ordered among themselves; no row changes parent.
// With folder and file rows both shown, rows with rows below them come first, each group by name
// in the locale's order with case ignored. Otherwise rows go by name in the locale's order with
// case taken into account, rows of equal names by their values.

#include "report/ReportProgress.h"
#include "report/ReportRows.h"

namespace velmora {

// False when the report was stopped (the rows are then in some valid order).
bool SortReportRows(ReportRows& rows, const CollectionTree& tree, const ReportOptions& options,
                    ReportProgress& progress);

}  // namespace velmora
