#pragma once

#include "browser/ItemInformation.h"
#include "core/CollectionTree.h"

#include <QDialog>

#include <span>

namespace velmora {

// A small fixed dialog of labelled rows, the information on one file, folder or volume.
// Disabled rows show greyed.
class InformationDialog : public QDialog {
    Q_OBJECT
public:
    InformationDialog(const QString& itemCaption, std::span<const InformationRow> rows, QWidget* parent = nullptr);
};
using TForm23 = InformationDialog;
using TForm24 = InformationDialog;

// The six tag texts of a file.
void ShowFileInfo(const CollectionTree& tree, Position file, QWidget* parent);
// What the files below a volume or folder share; caption: the node's caption in the view tree.
void ShowFolderInfo(const CollectionTree& tree, Position folder, const QString& caption, QWidget* parent);

}  // namespace velmora
