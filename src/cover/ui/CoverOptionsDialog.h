#pragma once

#include "platform/Settings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace velmora {

// The CD cover's options: numbering, date, size, a custom label and the stretch of the layout.
// Ok stores all seven values in the settings; Cancel stores nothing.
class CoverOptionsDialog : public QDialog {
    Q_OBJECT
public:
    CoverOptionsDialog(Settings& settings, QWidget* parent = nullptr);

    QCheckBox* NumerationBox() const { return numeration_; }
    QCheckBox* DateBox() const { return date_; }
    QCheckBox* SizeBox() const { return size_; }
    QCheckBox* LabelBox() const { return customLabel_; }
    QLineEdit* LabelEdit() const { return labelText_; }
    QSpinBox* HorizontalBox() const { return horizontal_; }
    QSpinBox* VerticalBox() const { return vertical_; }

    void accept() override;

private:
    Settings& settings_;
    QCheckBox* numeration_;
    QCheckBox* date_;
    QCheckBox* size_;
    QCheckBox* customLabel_;
    QLineEdit* labelText_;
    QSpinBox* horizontal_;
    QSpinBox* vertical_;
};
using TForm13 = CoverOptionsDialog;

}  // namespace velmora
