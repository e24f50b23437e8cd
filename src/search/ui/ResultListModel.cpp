#include "search/ui/ResultListModel.h"

#include "core/Messages.h"
#include "search/ResultOrder.h"
#include "search/SearchScope.h"
#include "widgets/AppIcons.h"

namespace velmora {

ResultListModel::ResultListModel(ResultTexts texts, std::vector<ResultColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), texts_(std::move(texts)), columns_(std::move(columns)),
      fileIcon_(LoadIcon(AppIcon::File)) {}

void ResultListModel::SetRows(std::vector<Position> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ResultListModel::Sort(int column, bool numeric, bool descending) {
    beginResetModel();
    SortResultRows(rows_, texts_, columns_[std::size_t(column)].column, numeric, descending);
    endResetModel();
}

int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Position position = rows_[std::size_t(index.row())];
    const ResultColumnSpec& column = columns_[std::size_t(index.column())];
    switch (role) {
        case Qt::DisplayRole: return texts_.Text(column.column, position);
        case Qt::TextAlignmentRole:
            return int((column.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::DecorationRole:
            if (index.column() == 0 && IsFileNode(texts_.Tree(), position)) return fileIcon_;
            return {};
        default: return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size())) return {};
    if (role == Qt::DisplayRole) return MessageText(columns_[std::size_t(section)].header);
    if (role == Qt::TextAlignmentRole && columns_[std::size_t(section)].rightAligned)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

}  // namespace velmora
