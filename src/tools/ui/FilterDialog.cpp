/*
 * Edits a replacement table in a two-column list. The constructor copies the pairs into rows, and
 * the two line edits mirror the selected row and write typed text straight into it. Table() reads
 * the rows back in order. ShowFilterDialog copies them into the caller's table only when the
 * dialog is accepted, so Cancel leaves it as it was.
 */
#include "tools/ui/FilterDialog.h"

#include "core/MessageIds.h"
#include "core/Messages.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/OkCancelButtons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {
namespace {

constexpr int kMaxRows = 100;
constexpr int kMaxTextLength = 20;

// fromStdString reads the bytes as UTF-8; Table turns them back with toStdString.
QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

FilterDialog::FilterDialog(const ReplacementTable& table, QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)), search_(new QLineEdit(this)), replacement_(new QLineEdit(this)),
      add_(new QPushButton(MessageText(Msg::Add), this)), remove_(new QPushButton(MessageText(Msg::Remove), this)) {
    setWindowTitle(MessageText(Msg::Filter));
    list_->setColumnCount(2);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setColumnWidth(0, 96);
    list_->setColumnWidth(1, 86);
    // The filter lets the Delete key in the list remove the selected row.
    list_->installEventFilter(this);
    const QIcon arrow = style()->standardIcon(QStyle::SP_ArrowRight);
    for (const ReplacementPair& pair : table) {
        auto* row = new QTreeWidgetItem(list_, {Text(pair.search), Text(pair.replacement)});
        // The arrow in the second column stands between the search text and its replacement.
        row->setIcon(1, arrow);
    }
    for (QLineEdit* edit : {search_, replacement_}) edit->setMaxLength(kMaxTextLength);

    auto* fields = new QHBoxLayout;
    fields->addWidget(search_);
    fields->addWidget(replacement_);
    auto* editing = new QHBoxLayout;
    editing->addWidget(add_);
    editing->addWidget(remove_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(fields);
    layout->addLayout(editing);
    layout->addWidget(OkCancelButtons(*this));
    // The window keeps the size its layout asks for.
    setFixedSize(sizeHint());

    connect(list_, &QTreeWidget::itemSelectionChanged, this, &FilterDialog::FollowSelection);
    // textEdited fires only for the user's typing, not for setText in FollowSelection, so showing
    // a row's texts never writes them back.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QTreeWidgetItem* row = list_->currentItem(); row && row->isSelected()) row->setText(0, text);
    });
    connect(replacement_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QTreeWidgetItem* row = list_->currentItem(); row && row->isSelected()) row->setText(1, text);
    });
    connect(add_, &QPushButton::clicked, this, &FilterDialog::AddRow);
    connect(remove_, &QPushButton::clicked, this, &FilterDialog::RemoveRow);
    // Starting on the first row fills the fields at once.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    // Called directly so the fields and Remove also start disabled when the list is empty and no
    // selection signal fires.
    FollowSelection();
    UpdateButtons();
    AddButtonMnemonics(*this);
}

ReplacementTable FilterDialog::Table() const {
    ReplacementTable table;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list_->topLevelItem(i);
        table.push_back({row->text(0).toStdString(), row->text(1).toStdString()});
    }
    return table;
}

bool FilterDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        RemoveRow();
        // Returning true consumes the key, so the list does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FilterDialog::AddRow() {
    if (list_->topLevelItemCount() > kMaxRows) return;
    auto* row = new QTreeWidgetItem(list_, {QString(), QString()});
    row->setIcon(1, style()->standardIcon(QStyle::SP_ArrowRight));
    // Making the new row current shows its empty texts in the fields.
    list_->setCurrentItem(row);
    // Focus goes to the list, so the new row is the one a following Delete or Remove takes.
    list_->setFocus();
    UpdateButtons();
}

void FilterDialog::RemoveRow() {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    // Deleting a tree item takes it out of the list; only the first selected row goes.
    delete selected.first();
    UpdateButtons();
    // The selection has moved with the deletion, so the fields show the row now selected, or turn
    // disabled.
    FollowSelection();
}

void FilterDialog::FollowSelection() {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    const QTreeWidgetItem* row = selected.isEmpty() ? nullptr : selected.first();
    for (QLineEdit* edit : {search_, replacement_}) {
        edit->setEnabled(row != nullptr);
        // The Window colour marks the fields as unusable while no row is selected.
        edit->setBackgroundRole(row != nullptr ? QPalette::Base : QPalette::Window);
    }
    search_->setText(row ? row->text(0) : QString());
    replacement_->setText(row ? row->text(1) : QString());
    remove_->setEnabled(row != nullptr);
}

// Add turns off once the list holds 100 rows.
void FilterDialog::UpdateButtons() { add_->setEnabled(list_->topLevelItemCount() < kMaxRows); }

bool ShowFilterDialog(ReplacementTable& table, QWidget* parent) {
    FilterDialog dialog(table, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The caller's table changes only on Ok.
    table = dialog.Table();
    return true;
}

}  // namespace velmora
