#pragma once

#include "tools/FolderRenamer.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <functional>
#include <vector>

namespace velmora {

// The renamer's file list: one row per entry of the folder, in the order of the sort column
// (none: the listing's order). The first column is editable: an edit asks the window to rename.
class RenamerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RenamerListModel(FolderRenamer& renamer, QObject* parent = nullptr);

    // The entry shown in a row.
    std::size_t EntryOf(int row) const { return order_[std::size_t(row)]; }
    // Rebuilds the rows from the renamer's entries and sorts them.
    void Reset();
    // Sorts by a column (-1: none) in the given direction, keeping the rows' entries.
    void SortBy(int column, Qt::SortOrder order);
    // Sorts again by the sort column, after names changed.
    void Resort() { SortBy(sortColumn_, sortOrder_); }
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }
    // Tells the views that the entries' names and marks may have changed.
    void EntriesChanged();
    // Removes an entry whose file was deleted, with its row.
    void RemoveEntry(std::size_t entry);

    // Called for an edit of a caption; the rename itself is the window's.
    std::function<void(std::size_t entry, const QString& typed)> OnCaptionEdited;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    FolderRenamer& renamer_;
    std::vector<std::size_t> order_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QIcon changedIcon_;
};

}  // namespace velmora
