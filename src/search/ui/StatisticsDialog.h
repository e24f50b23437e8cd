#pragma once

// The statistics window: seven figures about the whole collection and an Ok button.

#include "core/CollectionTree.h"
#include "search/Statistics.h"

#include <QDialog>

namespace velmora {

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsDialog(const std::array<StatisticRow, 7>& rows, QWidget* parent = nullptr);
};
using TForm5 = StatisticsDialog;

// Counts as a background job, behind the wait window for a collection of more than 5000 nodes,
// then shows the figures.
void ShowStatistics(const CollectionTree& tree, QWidget* parent);

}  // namespace velmora
