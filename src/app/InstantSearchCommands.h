#pragma once

#include "platform/BackgroundJob.h"
#include "search/InstantSearch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <mutex>

class QAction;
class QModelIndex;
class QTableView;

namespace velmora {

class Browser;
class Collection;
class InstantResultsModel;
class InstantSearchBox;
class MainWindow;

// The search box of the main window (Ctrl+K): every keystroke searches the whole collection and
// shows the results in place of the file list, with a Directory column, until the box is cleared
// or Escape is pressed; Enter or a double click selects the node in the browser. The status bar
// shows the count and the time taken.
//
// The index is built, and each query runs, as a background job; a new keystroke stops the
// running query. Both read the collection tree, so any input that could lead to a change of the
// collection stops them first: stopping waits only until the work has left the tree, which it
// does at its next check, never for its thread.
class InstantSearchCommands : public QObject {
    Q_OBJECT
public:
    InstantSearchCommands(MainWindow& window, Collection& collection, Browser& browser);
    ~InstantSearchCommands() override;

    InstantSearchBox& Box() const { return *box_; }
    QTableView& ResultsView() const { return *results_; }
    InstantResultsModel& Results() const { return *model_; }
    bool ShowsResults() const { return showing_; }
    void Retranslate();

signals:
    // A search has shown its rows or its error.
    void Searched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Task;

    void FocusBox();
    void Search();
    // Takes the work up where it stands: the index first, then the box's query while its rows
    // are not shown.
    void Continue();
    void Start(bool withQuery);
    void Stop();
    void Finish(const std::shared_ptr<Task>& task);
    void KeepBuiltIndex(Task& task);
    void Show(InstantSearch::Outcome outcome);
    void Leave();
    void Choose(const QModelIndex& index);
    // After a change of the collection: the index is built again, the results searched again.
    void CollectionChanged(bool shape);
    void ResumeWhenIdle();
    bool IsSearchWidget(const QObject* object) const;

    MainWindow& window_;
    Collection& collection_;
    Browser& browser_;
    InstantSearchBox* box_;
    QTableView* results_;
    InstantResultsModel* model_;
    QAction* focusAction_;
    QAction* boxAction_;  // the box's place in the tool bar

    std::unique_ptr<SearchIndex> index_;  // of the collection as it is; none after a change
    std::uint64_t changes_ = 0;
    InstantSearch search_;
    BackgroundJob job_;
    std::shared_ptr<Task> task_;
    QTimer continueAfterChanges_;
    QElapsedTimer sinceKeystroke_;
    QString shownText_;
    bool shownMatchCase_ = false;
    bool shownCurrent_ = false;  // no change of the collection since
    bool showing_ = false;
    std::array<QString, 6> statusBefore_;
    QPointer<QWidget> focusBefore_;
};

}  // namespace velmora
