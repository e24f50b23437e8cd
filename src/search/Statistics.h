#pragma once

// The statistics of a whole collection: seven rows, each a label and its figure as the statistics
// window shows them. All figures but the folder count come from the header record, in 64 bits
// (see CollectionTotals.h).

#include "core/CollectionTree.h"

#include <QString>

#include <array>

namespace velmora {

struct StatisticRow {
    QString label;
    QString figure;
};

// Total size, total duration, average bit rate, volume count, folder count, file count and the
// day of the last change, with the active message table's texts.
std::array<StatisticRow, 7> CollectionStatistics(const CollectionTree& tree);

// Nodes at level 2 or deeper that have children: every folder of every volume.
int CountFolders(const CollectionTree& tree);

}  // namespace velmora
