#pragma once

// What a report holds and how it is laid out: the row kinds, the sixteen columns (included or not,
// in the user's order), the format, the scope and the options, read from and stored into the
// user's settings.

#include <array>

namespace velmora {

struct Settings;

enum class ReportFormat { Text = 1, Dif = 2, Html = 3 };
enum class RowKind { Collection = 0, Volume = 1, Folder = 2, File = 3 };

inline constexpr int kReportColumns = 16;

struct ReportOptions {
    // Indexed by RowKind.
    std::array<bool, 4> rows{false, false, true, false};
    // included[c - 1] for column c.
    std::array<bool, kReportColumns> included{true, true, true, false, false, false, false, false,
                                              false, false, false, false, false, false, false, true};
    // Column numbers 1..16, a permutation.
    std::array<int, kReportColumns> order{1, 2, 3, 13, 14, 15, 16, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ReportFormat format = ReportFormat::Text;
    bool markedOnly = false;
    bool sorting = true;
    bool numeration = false;
    bool summary = false;
    // View options of the main window: file names with their extension, volume names with their
    // source folder.
    bool fileExtensions = false;
    bool fullPath = false;

    bool Rows(RowKind kind) const { return rows[int(kind)]; }
    bool Included(int column) const { return included[column - 1]; }
    bool AnyRows() const { return rows[0] || rows[1] || rows[2] || rows[3]; }
};

// The report values of the settings; a column order that is not a permutation of 1..16, or a
// format or scope out of range, gives way to the default.
ReportOptions ReportOptionsFrom(const Settings& settings);
// Stores everything but the view options.
void StoreReportOptions(const ReportOptions& options, Settings& settings);

bool IsColumnOrder(const std::array<int, kReportColumns>& order);

}  // namespace velmora
