#pragma once

// The rows the search box found, in the file list's columns with a Directory column after the
// first: one node position per row, texts made only when a cell is shown.
//
// A view keeps a little state for every row it has (its header's sections), and rebuilds it
// whenever the count changes, which a search box does at every keystroke: so the view gets the
// first kFirstRows rows, and more as it scrolls to its end, twice as many each time.

#include "search/InstantResults.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <memory>
#include <vector>

namespace velmora {

class InstantResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFirstRows = 10000;

    explicit InstantResultsModel(QObject* parent = nullptr);

    // New rows, in tree order, with the texts and columns to show them by; unsorted.
    void SetRows(std::vector<Position> rows, std::unique_ptr<InstantResultTexts> texts,
                 std::vector<InstantColumn> columns);
    void Clear();
    // Every row found, whether the view has it yet or not.
    const std::vector<Position>& Rows() const { return rows_; }
    Position PositionAt(int row) const { return rows_[std::size_t(row)]; }
    // Sorts by a column as the file list does: ascending, or descending when it already is the
    // ascending sort column. 0 unsorted, +k ascending by column k, -k descending (k from 1).
    void SortByColumn(int column);
    int SortState() const { return sortState_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<Position> rows_;
    int given_ = 0;  // the rows the view has: the first ones
    std::unique_ptr<InstantResultTexts> texts_;
    std::vector<InstantColumn> columns_;
    int sortState_ = 0;
    QIcon volumeIcon_, folderIcon_, fileIcon_;
};

}  // namespace velmora
