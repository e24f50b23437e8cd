/*
 * Presents the children of one collection node as table rows, with texts made on demand from the
 * tree's records. children_ holds positions in tree order, order_ maps each displayed row to an
 * index in children_, and rowOfChild_ is its inverse, so PositionAt and RowOf need no scan of the
 * rows. Each change of parent, columns, extensions or sort column computes a fresh order through
 * SortedOrder and installs it with SetOrder. SetColumns and Fill reset the model, while
 * SetSortColumn moves the view's persistent indexes along.
 */
#include "app/FileListModel.h"

#include "browser/BrowserTexts.h"
#include "browser/ListOrder.h"
#include "widgets/AppIcons.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace velmora {

FileListModel::FileListModel(const CollectionTree& tree, QObject* parent)
    : QAbstractTableModel(parent),
      tree_(tree),
      folderIcon_(LoadIcon(AppIcon::Folder)),
      fileIcon_(LoadIcon(AppIcon::File)),
      markedFolderIcon_(WithMarkOverlay(folderIcon_)),
      markedFileIcon_(WithMarkOverlay(fileIcon_)) {}

void FileListModel::SetColumns(std::vector<VisibleColumn> columns, int sortColumn) {
    beginResetModel();
    columns_ = std::move(columns);
    sortColumn_ = CorrectedSortColumn(sortColumn, int(columns_.size()));
    SetOrder(SortedOrder());
    endResetModel();
}

void FileListModel::Fill(Position parent) {
    beginResetModel();
    parent_ = parent;
    children_.clear();
    if (parent != kNoPosition) {
        const int count = tree_.ChildCount(parent);
        children_.reserve(size_t(count));
        for (int row = 0; row < count; ++row) children_.push_back(tree_.Child(parent, row));
    }
    SetOrder(SortedOrder());
    endResetModel();
}

void FileListModel::SetShowExtensions(bool show) {
    if (showExtensions_ == show) return;
    showExtensions_ = show;
    // Captions depend on this setting, and so does the order when the caption column is the sort
    // column, so the whole list is refilled rather than only repainted.
    Fill(parent_);
}

void FileListModel::SetSortColumn(int sortColumn) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<Position> positions;
    positions.reserve(size_t(before.size()));
    // Saves the position behind each persistent index before the order changes, because the old
    // row numbers would point at other children afterwards.
    for (const QModelIndex& index : before) positions.push_back(PositionAt(index.row()));

    sortColumn_ = CorrectedSortColumn(sortColumn, int(columns_.size()));
    SetOrder(SortedOrder());

    QModelIndexList after;
    after.reserve(before.size());
    // Each saved position is looked up in the new order with its column kept, so the selection and
    // the current item stay on the same child.
    for (qsizetype i = 0; i < before.size(); ++i) after.append(index(RowOf(positions[size_t(i)]), before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FileListModel::RefreshTexts() {
    if (!children_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int FileListModel::RowOf(Position position) const {
    // children_ is ascending, so a binary search finds the index and rowOfChild_ turns it into a
    // row; with children_ {4,9,15} and order_ {2,0,1}, rowOfChild_ is {1,2,0}, so position 9 is at
    // row 2.
    const auto found = std::lower_bound(children_.begin(), children_.end(), position);
    if (found == children_.end() || *found != position) return -1;
    return rowOfChild_[size_t(found - children_.begin())];
}

void FileListModel::SetOrder(std::vector<int> order) {
    order_ = std::move(order);
    rowOfChild_.resize(order_.size());
    // Builds the inverse of order_, which relies on order_ being a permutation of 0..n-1.
    for (size_t row = 0; row < order_.size(); ++row) rowOfChild_[size_t(order_[row])] = int(row);
}

QString FileListModel::Caption(int row) const {
    const Position position = PositionAt(row);
    return RowCaption(tree_.Text(position), tree_.HasChildren(position), showExtensions_);
}

QString FileListModel::Text(int row, int column) const {
    if (column == 0) return Caption(row);
    const Position position = PositionAt(row);
    return ColumnText(columns_[size_t(column)].kind, tree_.Text(position), tree_.HasChildren(position));
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(children_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole: return Text(index.row(), index.column());
        case Qt::EditRole: return index.column() == 0 ? Caption(index.row()) : QVariant();
        case Qt::TextAlignmentRole: return int(QtAlignment(columns_[size_t(index.column())].alignment));
        case Qt::DecorationRole: {
            if (index.column() != 0) return {};
            const Position position = PositionAt(index.row());
            const bool marked = tree_.IsMarked(position);
            // Nodes with children get the folder icon and others the file icon, each with its
            // marked variant.
            if (tree_.HasChildren(position)) return marked ? markedFolderIcon_ : folderIcon_;
            return marked ? markedFileIcon_ : fileIcon_;
        }
        default: return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= columns_.size()) return {};
    if (role == Qt::DisplayRole) return ColumnHeader(columns_[size_t(section)].kind);
    if (role == Qt::TextAlignmentRole) return int(QtAlignment(columns_[size_t(section)].alignment));
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the caption column can become editable, and only while SetCaptionsEditable is on.
    if (captionsEditable_ && index.column() == 0) flags |= Qt::ItemIsEditable;
    return flags;
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole) return false;
    // Returns true so the view accepts the edit, even though nothing changes here; the new text
    // reaches the tree only if a handler of CaptionEdited writes it.
    emit CaptionEdited(PositionAt(index.row()), value.toString());
    return true;
}

std::vector<int> FileListModel::SortedOrder() const {
    // With no columns there is nothing to sort by, so the rows keep tree order.
    if (columns_.empty()) {
        std::vector<int> order(children_.size());
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // sortColumn_ is 1-based and signed: -3 sorts by column index 2, descending.
    const int column = std::abs(sortColumn_) - 1;
    const ListOrder orderRule(columns_[size_t(column)].kind, column == 0, sortColumn_ < 0);
    std::vector<ListOrder::Key> keys;
    keys.reserve(children_.size());
    for (const Position position : children_) {
        const bool folder = tree_.HasChildren(position);
        const std::string_view record = tree_.Text(position);
        // Column 0 sorts by the caption as it is shown, so the extension setting can change the
        // order; other columns sort by their displayed text.
        keys.push_back(orderRule.MakeKey(folder, column == 0 ? RowCaption(record, folder, showExtensions_)
                                                             : ColumnText(columns_[size_t(column)].kind,
                                                                          record, folder)));
    }
    return orderRule.Sorted(keys);
}

}  // namespace velmora
