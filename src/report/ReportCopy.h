#pragma once

// The first pass of a report: one walk over the collection tree in pre-order that makes the rows
// the options ask for, with the widths of their values and the totals of the reported files.

#include "report/ReportProgress.h"
#include "report/ReportRows.h"

#include <QString>

#include <optional>

namespace velmora {

// collectionFile: the current collection file (its name is the collection row's). Nothing when
// the report was stopped.
std::optional<ReportRows> CopyReportRows(const CollectionTree& tree, const ReportOptions& options,
                                         const QString& collectionFile, ReportProgress& progress);

// Whether the widths of the values change the report: the text layout lines its columns up by
// them; the other layouts only leave out the columns that stay empty, which one with a header
// label never does.
bool ValueWidthsMatter(const ReportRows& rows, const ReportOptions& options);

// Widens the widths to a row's name and values.
void WidenToRow(ReportRows& rows, std::size_t nameWidth, const std::array<std::string, kReportColumns>& values);

}  // namespace velmora
