#pragma once

// The statistics window: seven figures about the whole collection, the number of its files
// without fingerprints, and an Ok button.

#include "core/CollectionTree.h"

#include <QDialog>
#include <QString>

namespace velmora {

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    // Counting the folders of a collection of more than 5000 nodes shows the wait window. The
    // fingerprints are those kept beside collectionFile.
    StatisticsDialog(const CollectionTree& tree, const QString& collectionFile, QWidget* parent = nullptr);
};
using TForm5 = StatisticsDialog;

void ShowStatistics(const CollectionTree& tree, const QString& collectionFile, QWidget* parent);

}  // namespace velmora
