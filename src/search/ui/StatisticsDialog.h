#pragma once

// The statistics window: seven figures about the whole collection, the number of its files
// without fingerprints, and an Ok button.

#include "core/CollectionTree.h"
#include "search/Statistics.h"

#include <QDialog>
#include <QString>

#include <span>

namespace velmora {

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsDialog(std::span<const StatisticRow> rows, QWidget* parent = nullptr);
};
using TForm5 = StatisticsDialog;

// Counts as a background job, behind the wait window for a collection of more than 5000 nodes,
// then shows the figures; the fingerprints are those kept beside collectionFile.
void ShowStatistics(const CollectionTree& tree, const QString& collectionFile, QWidget* parent);

}  // namespace velmora
