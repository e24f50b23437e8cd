/*
 * Edits the cover options on a copy of their values and writes them back to the settings only on
 * Ok. The constructor fills the check boxes, the label text and two stretch boxes from the options
 * derived from the settings. accept copies all seven values back to the settings. Cancel leaves
 * the settings untouched.
 */
#include "cover/ui/CoverOptionsDialog.h"

#include "core/Messages.h"
#include "cover/CoverDocument.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/OkCancelButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velmora {
namespace {

// The spin box clamps its value to the allowed stretch range, so an out-of-range stored value
// shows as the nearest limit.
QSpinBox* StretchBox(int value) {
    auto* box = new QSpinBox;
    box->setRange(kMinimumStretch, kMaximumStretch);
    box->setSuffix(QStringLiteral(" %"));
    box->setValue(value);
    box->findChild<QLineEdit*>()->setReadOnly(true);  // only the arrows change it
    return box;
}

}  // namespace

CoverOptionsDialog::CoverOptionsDialog(Settings& settings, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      numeration_(new QCheckBox(MessageText(Msg::FolderNumeration))),
      date_(new QCheckBox(MessageText(Msg::AddCurrentDate))),
      size_(new QCheckBox(MessageText(Msg::TotalSize))),
      customLabel_(new QCheckBox(MessageText(Msg::CdLabel))),
      labelText_(new QLineEdit(settings.LabelText)) {
    setWindowTitle(MessageText(Msg::SearchOptions));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The boxes start from the derived options rather than the raw settings fields. The label text
    // is the exception and comes from the settings directly.
    const CoverOptions options = CoverOptionsFrom(settings);
    horizontal_ = StretchBox(options.horizontalStretch);
    vertical_ = StretchBox(options.verticalStretch);
    numeration_->setChecked(options.numeration);
    date_->setChecked(options.addDate);
    size_->setChecked(options.addSize);
    customLabel_->setChecked(options.customLabel);
    // The label text can be edited only while the custom label is checked, both at start and after
    // each toggle.
    labelText_->setEnabled(options.customLabel);
    connect(customLabel_, &QCheckBox::toggled, labelText_, &QWidget::setEnabled);

    auto* miscellaneous = new QGroupBox(MessageText(Msg::Miscellaneous));
    auto* checks = new QVBoxLayout(miscellaneous);
    checks->addWidget(numeration_);
    checks->addWidget(date_);
    checks->addWidget(size_);
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(customLabel_);
    labelRow->addWidget(labelText_, 1);
    checks->addLayout(labelRow);

    auto* stretch = new QGroupBox(MessageText(Msg::Stretch));
    auto* stretchRows = new QFormLayout(stretch);
    stretchRows->addRow(MessageText(Msg::Horizontal), horizontal_);
    stretchRows->addRow(MessageText(Msg::Vertical), vertical_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(miscellaneous);
    layout->addWidget(stretch);
    layout->addWidget(OkCancelButtons(*this));
    // The window keeps the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    AddButtonMnemonics(*this);
}

void CoverOptionsDialog::accept() {
    settings_.Numeration = numeration_->isChecked();
    settings_.AddDate = date_->isChecked();
    settings_.AddSize = size_->isChecked();
    settings_.CustomLabel = customLabel_->isChecked();
    // The text is stored even when the custom label is unchecked, so it comes back when the label
    // is checked again.
    settings_.LabelText = labelText_->text();
    // Index 0 holds the horizontal stretch and index 1 the vertical.
    settings_.Stretch[0] = horizontal_->value();
    settings_.Stretch[1] = vertical_->value();
    QDialog::accept();
}

}  // namespace velmora
