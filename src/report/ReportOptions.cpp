/*
 * Converts between the user's settings and ReportOptions in both directions. ReportOptionsFrom
 * copies the row kinds and column inclusions from the flat ReportItems list, then takes the column
 * order, format and scope only when they pass their checks, and otherwise keeps the defaults of a
 * fresh ReportOptions. StoreReportOptions writes the same fields back, so options survive a store
 * and a read, except for the two view options, which are only read.
 */
#include "report/ReportOptions.h"

#include "platform/Settings.h"

namespace velmora {
namespace {

// ReportItems holds the four row kinds, then the sixteen columns' "included".
constexpr int kFirstColumnItem = 4;

}  // namespace

// Each entry must lie in 1..16 and appear only once; sixteen distinct entries in that range mean
// every column is present. An order with 3 twice fails at the second 3.
bool IsColumnOrder(const std::array<int, kReportColumns>& order) {
    std::array<bool, kReportColumns> seen{};
    for (const int column : order) {
        if (column < 1 || column > kReportColumns || seen[column - 1]) return false;
        seen[column - 1] = true;
    }
    return true;
}

ReportOptions ReportOptionsFrom(const Settings& settings) {
    ReportOptions options;
    // The four row kinds sit at ReportItems[0..3], indexed like RowKind, before the column flags.
    for (int kind = 0; kind < 4; ++kind) options.rows[kind] = settings.ReportItems[kind];
    for (int c = 0; c < kReportColumns; ++c) options.included[c] = settings.ReportItems[kFirstColumnItem + c];
    if (IsColumnOrder(settings.ReportItemsIndex)) options.order = settings.ReportItemsIndex;
    if (settings.ReportFormat >= 1 && settings.ReportFormat <= 3) options.format = ReportFormat(settings.ReportFormat);
    // A stored 1 gives markedOnly false and 2 gives true; any other value keeps the default of
    // false.
    if (settings.ReportScanning == 1 || settings.ReportScanning == 2) options.markedOnly = settings.ReportScanning == 2;
    options.sorting = settings.ReportSorting;
    options.numeration = settings.ItemNumeration;
    options.summary = settings.ReportSummary;
    options.fileExtensions = settings.FileExtensions;
    options.fullPath = settings.FullPath;
    return options;
}

void StoreReportOptions(const ReportOptions& options, Settings& settings) {
    for (int kind = 0; kind < 4; ++kind) settings.ReportItems[kind] = options.rows[kind];
    for (int c = 0; c < kReportColumns; ++c) settings.ReportItems[kFirstColumnItem + c] = options.included[c];
    // The order is written back without a check; ReportOptionsFrom tests it again on the next
    // read.
    settings.ReportItemsIndex = options.order;
    settings.ReportFormat = int(options.format);
    settings.ReportScanning = options.markedOnly ? 2 : 1;
    settings.ReportSorting = options.sorting;
    settings.ItemNumeration = options.numeration;
    settings.ReportSummary = options.summary;
}

}  // namespace velmora
