#pragma once

// The rows the search box found, in the file list's columns with a Directory column after the
// first: one node position per row, texts made only when a cell is shown.

#include "search/InstantResults.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <memory>
#include <vector>

namespace velmora {

class InstantResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit InstantResultsModel(QObject* parent = nullptr);

    // New rows, in tree order, with the texts and columns to show them by; unsorted.
    void SetRows(std::vector<Position> rows, std::unique_ptr<InstantResultTexts> texts,
                 std::vector<InstantColumn> columns);
    void Clear();
    const std::vector<Position>& Rows() const { return rows_; }
    Position PositionAt(int row) const { return rows_[std::size_t(row)]; }
    // Sorts by a column as the file list does: ascending, or descending when it already is the
    // ascending sort column. 0 unsorted, +k ascending by column k, -k descending (k from 1).
    void SortByColumn(int column);
    int SortState() const { return sortState_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<Position> rows_;
    std::unique_ptr<InstantResultTexts> texts_;
    std::vector<InstantColumn> columns_;
    int sortState_ = 0;
    QIcon volumeIcon_, folderIcon_, fileIcon_;
};

}  // namespace velmora
