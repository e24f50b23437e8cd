#pragma once

// The statistics window: seven figures about the whole collection and an Ok button.

#include "core/CollectionTree.h"

#include <QDialog>

namespace velmora {

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    // Counting the folders of a collection of more than 5000 nodes shows the wait window.
    explicit StatisticsDialog(const CollectionTree& tree, QWidget* parent = nullptr);
};
using TForm5 = StatisticsDialog;

void ShowStatistics(const CollectionTree& tree, QWidget* parent);

}  // namespace velmora
