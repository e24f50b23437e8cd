/*
 * Builds the instant-search result table from the file list's column settings. It supplies the
 * visible columns with a Directory column inserted second, the text of each row in each column,
 * and the row order for a sort. InstantResultTexts reads the collection tree it is given, which
 * must outlive it, and uses DirectoryTexts for the Directory column. Sorted orders rows by the
 * same texts that Text returns.
 */
#include "search/InstantResults.h"

#include "browser/BrowserTexts.h"
#include "browser/ListOrder.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "core/VolumeOperations.h"

namespace velmora {

std::vector<InstantColumn> InstantResultColumns(const ColumnSlotValues& slotValues) {
    std::vector<InstantColumn> columns;
    for (const VisibleColumn& visible : VisibleColumns(slotValues)) {
        columns.push_back({false, visible.kind, visible.alignment, visible.width});
        // The Directory column is inserted once, right after the first visible column; with no
        // visible column the list stays empty. It keeps InstantColumn's defaults apart from
        // directory.
        if (columns.size() == 1) columns.push_back({true});
    }
    return columns;
}

QString InstantColumnHeader(const InstantColumn& column) {
    return column.directory ? MessageText(Msg::Directory) : ColumnHeader(column.kind);
}

InstantResultTexts::InstantResultTexts(const CollectionTree& tree, PathRule rule, bool showExtensions)
    : tree_(tree), directories_(tree, std::move(rule)), showExtensions_(showExtensions) {}

QString InstantResultTexts::Text(const InstantColumn& column, bool firstColumn, Position position) const {
    // Level-1 rows and rows with children count as folders, for captions, column texts and sort
    // keys alike.
    const bool folder = tree_.HasChildren(position) || tree_.Level(position) <= 1;
    if (firstColumn && tree_.Level(position) == 1) {
        // A volume as the view tree shows it.
        const std::string_view name = RecordName(tree_.Text(position));
        // Shows the volume's full name or only its label part, as the path rule's fullPath
        // chooses.
        return DisplayedName(directories_.Rule().fullPath ? name : VolumeLabelPart(name));
    }
    if (firstColumn) return RowCaption(tree_.Text(position), folder, showExtensions_);
    if (column.directory) return directories_.Of(position);
    return ColumnText(column.kind, tree_.Text(position), folder);
}

std::vector<Position> InstantResultTexts::Sorted(const std::vector<Position>& rows, const InstantColumn& column,
                                                 bool firstColumn, bool descending) const {
    // The Directory column has no ColumnKind, so it is ordered as the Title kind would be, using
    // the directory texts as keys.
    const ListOrder order(column.directory ? int(ColumnKind::Title) : column.kind, firstColumn, descending);
    std::vector<ListOrder::Key> keys;
    keys.reserve(rows.size());
    for (const Position p : rows) {
        keys.push_back(order.MakeKey(tree_.HasChildren(p) || tree_.Level(p) <= 1, Text(column, firstColumn, p)));
    }
    std::vector<Position> sorted;
    sorted.reserve(rows.size());
    // order.Sorted returns indices into keys, which match the indices into rows.
    for (const int i : order.Sorted(keys)) sorted.push_back(rows[std::size_t(i)]);
    return sorted;
}

QString InstantResultsCaption(const QString& query, std::size_t count) {
    return MessageText(Msg::Found) + QStringLiteral(" (") + query + QStringLiteral("): ") + QString::number(count);
}

}  // namespace velmora
