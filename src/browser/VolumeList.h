#pragma once

// The rows of the volume list: one per volume in collection order, with its name, date, size,
// duration, average bit rate and where its drive is as texts, and the orders by each of its
// columns.

#include "core/CollectionTree.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace velmora {

enum class VolumeListColumn { Volume, Date, Size, Duration, BitRate, Drive };
inline constexpr int kVolumeListColumns = 6;

struct VolumeListRow {
    Position volume;
    bool marked;
    std::int32_t sizeKiB;   // N1
    std::int32_t duration;  // N2
    std::int32_t date;      // N5
    QString name;           // as the view tree shows it
    QString drive = {};     // where its drive is mounted, or why it is not found; the caller's
    QString Text(VolumeListColumn column) const;
};

// With fullPath off a volume shows only its label part, as in the view tree.
std::vector<VolumeListRow> VolumeListRows(const CollectionTree& tree, bool fullPath);

// Orders the rows by a column, ascending or descending; rows with equal keys keep their order.
// Names and drives compare case-insensitively in the user's locale; the bit rate as size / duration
// (0 without a duration).
void SortVolumeListRows(std::vector<VolumeListRow>& rows, VolumeListColumn column, bool descending);

}  // namespace velmora
