#pragma once

#include "tools/FilterTable.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace velmora {

// Edits a replacement table: one row per pair, the selected row's texts in two fields below
// (at most 20 characters each), Add (while there are fewer than 100 rows), Remove or Delete.
class FilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit FilterDialog(const ReplacementTable& table, QWidget* parent = nullptr);

    // The rows as pairs, in list order.
    ReplacementTable Table() const;

    QTreeWidget* List() const { return list_; }
    QLineEdit* SearchEdit() const { return search_; }
    QLineEdit* ReplacementEdit() const { return replacement_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddRow();
    void RemoveRow();
    void FollowSelection();
    void UpdateButtons();

    QTreeWidget* list_;
    QLineEdit* search_;
    QLineEdit* replacement_;
    QPushButton* add_;
    QPushButton* remove_;
};
using TForm26 = FilterDialog;

// Shows the dialog; on Ok the table becomes the edited pairs, on Cancel it stays. True on Ok.
bool ShowFilterDialog(ReplacementTable& table, QWidget* parent = nullptr);

}  // namespace velmora
