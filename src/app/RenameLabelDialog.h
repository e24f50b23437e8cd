#pragma once

#include <QDialog>

class QLineEdit;

namespace velmora {

// Asks for the new label of a volume: the volume's full name above an edit with its label part.
class RenameLabelDialog : public QDialog {
    Q_OBJECT
public:
    RenameLabelDialog(const QString& volumeName, const QString& label, QWidget* parent = nullptr);
    QLineEdit* LabelEdit() const { return edit_; }

private:
    QLineEdit* edit_;
};
using TForm8 = RenameLabelDialog;

inline constexpr int kMaximumLabelLength = 64;

// Shows the dialog; the label typed on Ok, the label unchanged on Cancel or Escape.
QString RenameLabel(const QString& volumeName, const QString& label, QWidget* parent);

}  // namespace velmora
