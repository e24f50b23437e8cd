#pragma once

#include "browser/ColumnSlots.h"
#include "core/CollectionTree.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <vector>

namespace velmora {

// The file list: one row per child (folder or file) of one collection node, one column per
// visible column slot. Texts are made on demand from the records; rows are kept in the order of
// the sort column.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FileListModel(const CollectionTree& tree, QObject* parent = nullptr);

    // The columns and the sort column (corrected to them); refills the rows.
    void SetColumns(std::vector<VisibleColumn> columns, int sortColumn);
    const std::vector<VisibleColumn>& Columns() const { return columns_; }
    // The children of parent, ordered by the sort column; kNoPosition empties the list.
    void Fill(Position parent);
    Position ParentPosition() const { return parent_; }
    void SetShowExtensions(bool show);
    bool ShowsExtensions() const { return showExtensions_; }
    // While on, the captions can be edited in place; an edit is handed on by CaptionEdited and
    // changes nothing here.
    void SetCaptionsEditable(bool editable) { captionsEditable_ = editable; }
    // 1-based among the visible columns, negative for descending. Reorders the rows in place.
    void SetSortColumn(int sortColumn);
    int SortColumn() const { return sortColumn_; }
    // Texts and mark overlays read again from the tree, the rows unchanged.
    void RefreshTexts();

    Position PositionAt(int row) const { return children_[size_t(order_[size_t(row)])]; }
    int RowOf(Position position) const;  // -1 when it is no row
    QString Caption(int row) const;
    QString Text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void CaptionEdited(Position position, const QString& caption);

private:
    std::vector<int> SortedOrder() const;
    void SetOrder(std::vector<int> order);

    const CollectionTree& tree_;
    std::vector<VisibleColumn> columns_;
    Position parent_ = kNoPosition;
    std::vector<Position> children_;  // in tree order, so ascending positions
    std::vector<int> order_;       // row -> index into children_
    std::vector<int> rowOfChild_;  // index into children_ -> row
    int sortColumn_ = 1;
    bool showExtensions_ = false;
    bool captionsEditable_ = false;
    QIcon folderIcon_, fileIcon_, markedFolderIcon_, markedFileIcon_;
};

}  // namespace velmora
