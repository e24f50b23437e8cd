/*
 * Builds the column chooser: a check box for auto-sizing and a reorderable check list of column
 * choices, with Up and Down buttons that move the current entry. The list is filled once from the
 * slot values passed in. SlotValues later reads the rows back in their current order and applies
 * them to a copy of those same values, so anything the list does not carry stays as it was.
 * ShowColumnsDialog runs the dialog modally and writes both results back only on Ok.
 */
#include "app/ColumnsDialog.h"

#include "core/Messages.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/OkCancelButtons.h"
#include "widgets/OrderedCheckList.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

ColumnsDialog::ColumnsDialog(const ColumnSlotValues& slotValues, bool autoSize, QWidget* parent)
    : QDialog(parent),
      original_(slotValues),
      autoSize_(new QCheckBox(MessageText(Msg::AutoSize))),
      list_(new QListWidget) {
    setWindowTitle(MessageText(Msg::Columns));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    autoSize_->setChecked(autoSize);

    // The list is made reorderable before any entry goes in; SlotValues later reads each entry's
    // column value back from Qt::UserRole.
    MakeOrderedCheckList(*list_);
    for (const ColumnChoice& choice : ColumnChoices(slotValues)) {
        AddCheckEntry(*list_, ColumnChoiceLabel(choice.value), choice.value, choice.shown);
    }
    // Row 0 is made current so that Up and Down have an entry to move straight away.
    list_->setCurrentRow(0);

    auto* up = new QPushButton(MessageText(Msg::Up));
    auto* down = new QPushButton(MessageText(Msg::Down));
    for (QPushButton* move : {up, down}) move->setAutoDefault(false);  // Enter stays with Ok
    connect(up, &QPushButton::clicked, this, &ColumnsDialog::MoveSelectedUp);
    connect(down, &QPushButton::clicked, this, &ColumnsDialog::MoveSelectedDown);

    auto* options = new QGroupBox(MessageText(Msg::SearchOptions));
    (new QVBoxLayout(options))->addWidget(autoSize_);

    auto* information = new QGroupBox(MessageText(Msg::ReportInformation));
    auto* moves = new QVBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    auto* informationLayout = new QHBoxLayout(information);
    informationLayout->addWidget(list_, 1);
    informationLayout->addLayout(moves);

    QDialogButtonBox* buttons = OkCancelButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(information, 1);
    layout->addWidget(buttons);
    AddButtonMnemonics(*this);
}

ColumnSlotValues ColumnsDialog::SlotValues() const {
    std::vector<ColumnChoice> choices;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        choices.push_back({item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked});
    }
    // Starts from the values the dialog was opened with, so anything the choices do not cover
    // keeps its old value.
    ColumnSlotValues values = original_;
    ApplyColumnChoices(choices, values);
    return values;
}

bool ColumnsDialog::AutoSize() const { return autoSize_->isChecked(); }

void ColumnsDialog::MoveSelectedUp() { MoveSelected(-1); }
void ColumnsDialog::MoveSelectedDown() { MoveSelected(+1); }

void ColumnsDialog::MoveSelected(int step) { MoveCurrentEntry(*list_, step); }

bool ShowColumnsDialog(ColumnSlotValues& slotValues, bool& autoSize, QWidget* parent) {
    ColumnsDialog dialog(slotValues, autoSize, parent);
    // Cancel or closing the window leaves both out-parameters untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    slotValues = dialog.SlotValues();
    autoSize = dialog.AutoSize();
    return true;
}

}  // namespace velmora
