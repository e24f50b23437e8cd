#pragma once

// The rows of a result window as a table model over compact rows: one node position per row, the
// texts made only when a cell is shown, so that a million rows open, sort and scroll.

#include "search/ResultTexts.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <vector>

namespace velmora {

class ResultListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ResultListModel(ResultTexts texts, std::vector<ResultColumnSpec> columns, QObject* parent = nullptr);

    void SetRows(std::vector<Position> rows);
    const std::vector<Position>& Rows() const { return rows_; }
    const std::vector<ResultColumnSpec>& Columns() const { return columns_; }
    const ResultTexts& Texts() const { return texts_; }
    // Sorts the rows by a column (numeric: the name and duplicates windows' rule).
    void Sort(int column, bool numeric, bool descending);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ResultTexts texts_;
    std::vector<ResultColumnSpec> columns_;
    std::vector<Position> rows_;
    QIcon fileIcon_;
    QIcon folderIcon_;  // volumes and folders
};

}  // namespace velmora
