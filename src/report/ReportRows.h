#pragma once

// The rows of a report between its phases: one small struct per row that names the collection
// node it was made from, nested under the row of the node's nearest reported ancestor (the header
// row stands above the rows without one). Values are not stored: they are derived from the node
// when needed (see ReportValues.h), so a report of a million files stays small.

#include "core/CollectionTree.h"
#include "report/ReportOptions.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

inline constexpr int kNoRow = -1;

// The label and the date of the volume that rows below it show.
struct ReportVolume {
    std::string label;
    std::string date;
};

// The columns a folder of files may share with all of its files.
inline constexpr std::array<int, 7> kSharedColumns{4, 5, 6, 8, 9, 11, 12};

// What a folder of files shows beyond its own record: the bit rate's label when all its files
// agree on VBR or on CBR, and the values its files have in common (empty when not common).
struct FolderValues {
    std::string rateLabel;
    std::array<std::string, kSharedColumns.size()> shared;
};

struct ReportRow {
    Position node = kNoPosition;
    int volume = -1;  // index into ReportRows::volumes; -1 before the first volume
    int firstChild = kNoRow;
    int nextSibling = kNoRow;
    int folderValues = -1;  // index into ReportRows::folderValues
    std::uint16_t depth = 1;
    RowKind kind = RowKind::File;
};

struct ReportRows {
    std::vector<ReportRow> rows;
    int firstTopRow = kNoRow;  // the first row below the header row
    std::vector<ReportVolume> volumes;
    std::vector<FolderValues> folderValues;
    std::string collectionName;  // "Collection " + the collection file's name

    // Characters: [0] the name column (indent included), [c] column c.
    std::array<std::size_t, kReportColumns + 1> widths{};
    // Over the reported file nodes.
    std::int64_t totalSize = 0;
    std::int64_t totalDuration = 0;
    int containerRows = 0;
    int fileRows = 0;

    int Count() const { return int(rows.size()); }
    // Calls visit(row index) for every row in output order (depth first, siblings in order).
    template <typename Visit>
    void ForEachInOrder(Visit&& visit) const;
};

template <typename Visit>
void ReportRows::ForEachInOrder(Visit&& visit) const {
    std::vector<int> pending;  // next siblings still to visit, innermost last
    int row = firstTopRow;
    while (row != kNoRow || !pending.empty()) {
        if (row == kNoRow) {
            row = pending.back();
            pending.pop_back();
            continue;
        }
        if (!visit(row)) return;
        const ReportRow& r = rows[std::size_t(row)];
        if (r.firstChild != kNoRow) {
            if (r.nextSibling != kNoRow) pending.push_back(r.nextSibling);
            row = r.firstChild;
        } else {
            row = r.nextSibling;
        }
    }
}

}  // namespace velmora
