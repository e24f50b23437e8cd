#pragma once

// What the instant search's results show: the file list's columns with a Directory column after
// the first, their texts, and their order when sorted by a column. The box and the command line
// show the same.

#include "browser/ColumnSlots.h"
#include "core/CollectionTree.h"
#include "search/ResultTexts.h"

#include <QString>

#include <vector>

namespace velmora {

struct InstantColumn {
    bool directory = false;
    int kind = 0;  // ColumnKind, for a column that is not the Directory column
    ColumnAlignment alignment = ColumnAlignment::Left;
    int width = 200;
};

// The visible columns of the file list's slots, the Directory column after the first.
std::vector<InstantColumn> InstantResultColumns(const ColumnSlotValues& slotValues);
QString InstantColumnHeader(const InstantColumn& column);

class InstantResultTexts {
public:
    InstantResultTexts(const CollectionTree& tree, PathRule rule, bool showExtensions);

    // The first column shows the row's caption, whatever its kind, as the file list does, and a
    // volume's as the view tree does.
    QString Text(const InstantColumn& column, bool firstColumn, Position position) const;
    // The rows in the order of a column as the file list orders its rows (folders before files,
    // by the shown texts), reversed for a descending order; equal rows keep their order.
    std::vector<Position> Sorted(const std::vector<Position>& rows, const InstantColumn& column, bool firstColumn,
                                 bool descending) const;

    const CollectionTree& Tree() const { return tree_; }

private:
    const CollectionTree& tree_;
    DirectoryTexts directories_;
    bool showExtensions_;
};

QString InstantResultsCaption(const QString& query, std::size_t count);

}  // namespace velmora
