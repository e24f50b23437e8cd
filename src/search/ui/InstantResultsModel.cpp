/*
 * Keeps every position found in rows_, but reports only the first given_ of them to the view.
 * fetchMore widens that window as the view scrolls. Sorting reorders all of rows_ through
 * texts_->Sorted and flips sortState_ between +k and -k. Cell texts and icons are made in data
 * from texts_ for each cell shown.
 */
#include "search/ui/InstantResultsModel.h"

#include "widgets/AppIcons.h"

#include <algorithm>

namespace velmora {

InstantResultsModel::InstantResultsModel(QObject* parent)
    : QAbstractTableModel(parent),
      volumeIcon_(LoadIcon(AppIcon::Volume)),
      folderIcon_(LoadIcon(AppIcon::Folder)),
      fileIcon_(LoadIcon(AppIcon::File)) {}

void InstantResultsModel::SetRows(std::vector<Position> rows, std::unique_ptr<InstantResultTexts> texts,
                                  std::vector<InstantColumn> columns) {
    beginResetModel();
    rows_ = std::move(rows);
    // Starts with at most kFirstRows rows; 3000 found gives 3000, while 50000 found gives 10000.
    given_ = int(std::min<std::size_t>(rows_.size(), kFirstRows));
    texts_ = std::move(texts);
    columns_ = std::move(columns);
    // New rows arrive in tree order, so no column counts as sorted.
    sortState_ = 0;
    endResetModel();
}

// Only the rows go; the texts, columns and sort state stay for the next SetRows.
void InstantResultsModel::Clear() {
    beginResetModel();
    rows_.clear();
    given_ = 0;
    endResetModel();
}

void InstantResultsModel::SortByColumn(int column) {
    if (!texts_ || column < 0 || std::size_t(column) >= columns_.size()) return;
    const int k = column + 1;
    // For example, column 2 gives k = 3: the first click sets 3, the second -3, and the third 3
    // again.
    sortState_ = sortState_ == k ? -k : k;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // All rows are sorted, not only those the view has, and given_ stays as it is.
    rows_ = texts_->Sorted(rows_, columns_[std::size_t(column)], column == 0, sortState_ < 0);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int InstantResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : given_; }

bool InstantResultsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && std::size_t(given_) < rows_.size();
}

void InstantResultsModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // The rows given double until the end is reached. For example, with 25000 rows: 10000, then
    // 20000, then 25000.
    const int more = int(std::min<std::size_t>(rows_.size() - std::size_t(given_), std::size_t(given_)));
    beginInsertRows({}, given_, given_ + more - 1);
    given_ += more;
    endInsertRows();
}

int InstantResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant InstantResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !texts_) return {};
    const Position position = PositionAt(index.row());
    // Rows go as soon as the tree changes its shape; until then a repaint shows nothing wrong.
    if (position >= texts_->Tree().Count()) return {};
    const InstantColumn& column = columns_[std::size_t(index.column())];
    switch (role) {
        case Qt::DisplayRole: return texts_->Text(column, index.column() == 0, position);
        case Qt::TextAlignmentRole: return int(QtAlignment(column.alignment));
        case Qt::DecorationRole: {
            if (index.column() != 0) return {};
            const CollectionTree& tree = texts_->Tree();
            // Level-1 nodes get the volume icon; other nodes get the folder icon if they have
            // children and the file icon if not.
            if (tree.Level(position) == 1) return volumeIcon_;
            return tree.HasChildren(position) ? folderIcon_ : fileIcon_;
        }
        default: return {};
    }
}

QVariant InstantResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || std::size_t(section) >= columns_.size()) return {};
    if (role == Qt::DisplayRole) return InstantColumnHeader(columns_[std::size_t(section)]);
    if (role == Qt::TextAlignmentRole) return int(QtAlignment(columns_[std::size_t(section)].alignment));
    return {};
}

}  // namespace velmora
