#pragma once

// The result windows of the searches: the found rows in a sortable list, Save, Search and Close.
// Double-click or Enter on a row chooses its node and closes the window; Search closes it and asks
// for another search.

#include "search/ResultTexts.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QTableView;
class QVBoxLayout;

namespace velmora {

class ResultListModel;

struct ResultWindowSettings {
    bool gridLines = false;
    bool hotTrack = false;
    QString* lastSaveDir = nullptr;  // LastSaveDir: where the save dialog starts, updated on a successful save
    QString openCollection;          // the collection file, which Save refuses to write over
};

// Asks for the file to save to, starting in `folder`; empty when cancelled.
using SavePathFunction = std::function<QString(const QString& folder)>;
// The file's content for the rows in the order shown.
using ListFileFunction = std::function<std::string(const std::vector<Position>& shown)>;

class ResultWindow : public QDialog {
    Q_OBJECT
public:
    // numericSort: Size, Duration and Bit rate sort as numbers (the name and duplicates windows).
    ResultWindow(const QString& caption, ResultTexts texts, std::vector<ResultColumnSpec> columns,
                 std::vector<Position> rows, bool numericSort, ListFileFunction listFile,
                 const ResultWindowSettings& settings, QWidget* parent = nullptr);

    Position ChosenNode() const { return chosen_; }
    bool SearchRequested() const { return searchRequested_; }

    // 0 unsorted, +k ascending by column k, -k descending (k from 1).
    int SortState() const { return sortState_; }
    // A click on the column's header: ascending, or descending when it is ascending now.
    void SortByColumn(int column);
    void ChooseCurrentRow();
    void Save();
    void SetSavePathFunction(SavePathFunction askPath) { askPath_ = std::move(askPath); }

    QTableView& List() const { return *list_; }
    ResultListModel& Model() const { return *model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The rows shown from now on, sorted by the current sort state, the first one selected.
    void ShowRows(std::vector<Position> rows);
    // Where a subclass puts its own controls above the list.
    QVBoxLayout& ListColumn() const { return *listColumn_; }

private:
    void ApplySort();
    void SelectFirstRow();

    ResultListModel* model_;
    QTableView* list_;
    QVBoxLayout* listColumn_;
    const bool numericSort_;
    ListFileFunction listFile_;
    ResultWindowSettings settings_;
    SavePathFunction askPath_;
    int sortState_ = 0;
    Position chosen_ = kNoPosition;
    bool searchRequested_ = false;
};

// The name, tag and property result windows.
using TForm18 = ResultWindow;
using TForm19 = ResultWindow;
using TForm20 = ResultWindow;

// The save dialog of the result windows: "Text (*.txt)", default extension txt.
QString AskResultListPath(QWidget* parent, const QString& folder);

}  // namespace velmora
