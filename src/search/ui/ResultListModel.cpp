/*
 * A table model whose rows are bare node positions: each cell's text, alignment and the first
 * column's file or folder icon are produced from the ResultTexts and the column specs only when
 * the view asks for them. SetRows swaps in a whole new row list with a model reset. Sort reorders
 * the same rows in place, inside a layout change, and moves the persistent indexes so the current
 * row and the selection stay on their nodes. Header captions come from each column spec's message.
 */
#include "search/ui/ResultListModel.h"

#include "core/Messages.h"
#include "search/ResultOrder.h"
#include "search/SearchScope.h"
#include "widgets/AppIcons.h"

#include <unordered_map>

namespace velmora {

ResultListModel::ResultListModel(ResultTexts texts, std::vector<ResultColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), texts_(std::move(texts)), columns_(std::move(columns)),
      fileIcon_(LoadIcon(AppIcon::File)), folderIcon_(LoadIcon(AppIcon::Folder)) {}

void ResultListModel::SetRows(std::vector<Position> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ResultListModel::Sort(int column, bool numeric, bool descending) {
    // A new order of the same rows: persistent indexes (the current row, the selection) follow
    // their nodes, and the view keeps its header instead of rebuilding it for every row.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken before sorting, while each persistent index still points at its old row; nodes[i] is
    // the node under before[i].
    const QModelIndexList before = persistentIndexList();
    std::vector<Position> nodes;
    // One entry per distinct node, filled with its new row after the sort; emplace keeps the first
    // entry when two indexes share a node.
    std::unordered_map<Position, int> newRows;
    for (const QModelIndex& index : before) {
        nodes.push_back(rows_[std::size_t(index.row())]);
        newRows.emplace(nodes.back(), 0);
    }
    // Sorts by the spec's own column id, not by the view's column number.
    SortResultRows(rows_, texts_, columns_[std::size_t(column)].column, numeric, descending);
    if (!before.isEmpty()) {
        // One pass over all rows with hash lookups; a node that occurs in several rows ends up
        // mapped to the last of them.
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            if (const auto found = newRows.find(rows_[row]); found != newRows.end()) found->second = int(row);
        }
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i)
            after.append(createIndex(newRows.at(nodes[std::size_t(i)]), before[i].column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The row's node; the text is made anew from it on every call, never stored.
    const Position position = rows_[std::size_t(index.row())];
    const ResultColumnSpec& column = columns_[std::size_t(index.column())];
    switch (role) {
        case Qt::DisplayRole: return texts_.Text(column.column, position);
        case Qt::TextAlignmentRole:
            return int((column.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::DecorationRole:
            // Only the first column carries an icon, so each row shows one.
            if (index.column() != 0) return {};
            return IsFileNode(texts_.Tree(), position) ? fileIcon_ : folderIcon_;
        default: return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows have no header captions; a section outside the column specs gets none either.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size())) return {};
    if (role == Qt::DisplayRole) return MessageText(columns_[std::size_t(section)].header);
    if (role == Qt::TextAlignmentRole && columns_[std::size_t(section)].rightAligned)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

}  // namespace velmora
