#include "app/InstantSearchCommands.h"

#include "app/Browser.h"
#include "app/MainActions.h"
#include "app/FileListModel.h"
#include "app/MainWindow.h"
#include "app/ViewTreeModel.h"
#include "core/Collection.h"
#include "core/Messages.h"
#include "search/ui/InstantResultsModel.h"
#include "search/ui/InstantSearchBox.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

namespace velmora {

// One piece of work off the window thread: the index built, or a query run over it.
struct InstantSearchCommands::Task {
    // Held while the work reads the tree; the window thread takes it to know the work has left.
    std::mutex reading;
    const CollectionTree* tree = nullptr;
    const SearchIndex* index = nullptr;
    std::unique_ptr<SearchIndex> builtIndex;
    std::uint64_t changes = 0;  // of the collection, when the task began
    bool withQuery = false;  // else the index is built
    QString text;
    bool matchCase = false;
    InstantSearch::Outcome outcome;
};

InstantSearchCommands::InstantSearchCommands(MainWindow& window, Collection& collection, Browser& browser)
    : QObject(&window),
      window_(window),
      collection_(collection),
      browser_(browser),
      box_(new InstantSearchBox),
      results_(new QTableView),
      model_(new InstantResultsModel(this)),
      focusAction_(new QAction(this)) {
    window.Actions().ToolBar->addSeparator();
    boxAction_ = window.Actions().ToolBar->addWidget(box_);

    results_->setObjectName(QStringLiteral("instantSearchResults"));
    results_->setModel(model_);
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setWordWrap(false);
    results_->setShowGrid(window.FileList()->showGrid());
    results_->verticalHeader()->hide();
    results_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    results_->verticalHeader()->setDefaultSectionSize(window.FileList()->verticalHeader()->defaultSectionSize());
    results_->horizontalHeader()->setMinimumSectionSize(10);
    results_->horizontalHeader()->setSectionsClickable(true);
    results_->horizontalHeader()->setSortIndicatorShown(false);
    results_->installEventFilter(this);
    window.ListArea()->addWidget(results_);

    focusAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    window.addAction(focusAction_);
    connect(focusAction_, &QAction::triggered, this, &InstantSearchCommands::FocusBox);
    connect(box_, &InstantSearchBox::TextChanged, this, &InstantSearchCommands::Search);
    connect(box_, &InstantSearchBox::Escaped, this, &InstantSearchCommands::Leave);
    connect(box_, &InstantSearchBox::Accepted, this, [this] {
        box_->Remember(box_->Text());
        if (showing_ && model_->rowCount() > 0) {
            const QModelIndex current = results_->currentIndex();
            Choose(current.isValid() ? current : model_->index(0, 0));
        }
    });
    connect(box_, &InstantSearchBox::DownPressed, this, [this] {
        if (!showing_ || model_->rowCount() == 0) return;
        results_->setFocus();
        if (!results_->currentIndex().isValid()) results_->setCurrentIndex(model_->index(0, 0));
    });
    connect(results_, &QAbstractItemView::doubleClicked, this, &InstantSearchCommands::Choose);
    connect(results_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        model_->SortByColumn(section);
        const int state = model_->SortState();
        results_->horizontalHeader()->setSortIndicatorShown(true);
        results_->horizontalHeader()->setSortIndicator(std::abs(state) - 1,
                                                       state < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    // Every change of the collection's shape rebuilds the view tree; a change of texts refreshes
    // the texts of the view tree or of the file list.
    connect(&browser.TreeModel(), &QAbstractItemModel::modelReset, this, [this] { CollectionChanged(true); });
    connect(&browser.TreeModel(), &QAbstractItemModel::dataChanged, this, [this] { CollectionChanged(false); });
    connect(&browser.ListModel(), &QAbstractItemModel::dataChanged, this, [this] { CollectionChanged(false); });
    // Where the focus was before the box took it: Escape gives it back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (IsSearchWidget(now) && old && !IsSearchWidget(old)) focusBefore_ = old;
    });
    continueAfterChanges_.setSingleShot(true);
    continueAfterChanges_.setInterval(0);
    connect(&continueAfterChanges_, &QTimer::timeout, this, &InstantSearchCommands::Continue);
    qApp->installEventFilter(this);
    collection_.SetBeforeChange([this] { Stop(); });
}

InstantSearchCommands::~InstantSearchCommands() {
    qApp->removeEventFilter(this);
    collection_.SetBeforeChange({});
    Stop();
}

void InstantSearchCommands::Retranslate() {
    box_->Retranslate();
    boxAction_->setText(MessageText(Msg::Search));
}

void InstantSearchCommands::FocusBox() {
    if (!window_.Actions().ToolBar->isVisible()) window_.Actions().ToolBar1->setChecked(true);
    box_->setFocus(Qt::ShortcutFocusReason);
    box_->lineEdit()->selectAll();
}

void InstantSearchCommands::Search() {
    sinceKeystroke_.start();
    if (box_->Text().trimmed().isEmpty()) {
        Leave();
        return;
    }
    Continue();
}

void InstantSearchCommands::Continue() {
    if (!index_) {
        // A keystroke while the index is built waits for it rather than starting it over.
        if (!task_ || task_->withQuery) Start(false);
        return;
    }
    if (box_->Text().trimmed().isEmpty()) return;
    if (shownCurrent_ && box_->Text() == shownText_ && box_->MatchCase() == shownMatchCase_) return;
    Start(true);
}

void InstantSearchCommands::Start(bool withQuery) {
    Stop();
    auto task = std::make_shared<Task>();
    task->tree = &collection_.Tree();
    task->index = index_.get();
    task->changes = changes_;
    task->withQuery = withQuery;
    task->text = box_->Text();
    task->matchCase = box_->MatchCase();
    task_ = task;
    job_.Start(
        [this, task](JobProgress& progress) {
            const std::lock_guard reading(task->reading);
            if (progress.StopRequested()) return;  // stopped before it began: the tree may be changing
            if (!task->index) {
                std::optional<SearchIndex> built = SearchIndex::Build(*task->tree, progress.StopToken());
                if (built) task->builtIndex = std::make_unique<SearchIndex>(std::move(*built));
            } else {
                task->outcome = search_.Search(*task->index, task->text.toStdString(), task->matchCase,
                                               progress.StopToken());
            }
        },
        [this, task] { Finish(task); });
}

void InstantSearchCommands::Stop() {
    if (!task_) return;
    job_.Abandon();
    // The work notices the stop at its next check and leaves the tree (it never waits for a disk):
    // from here on nothing reads it. A work that had not begun sees the stop and reads nothing.
    { const std::lock_guard leftTheTree(task_->reading); }
    KeepBuiltIndex(*task_);
    task_.reset();
}

void InstantSearchCommands::KeepBuiltIndex(Task& task) {
    if (task.builtIndex && task.changes == changes_) index_ = std::move(task.builtIndex);
}

void InstantSearchCommands::Finish(const std::shared_ptr<Task>& task) {
    KeepBuiltIndex(*task);
    task_.reset();
    if (task->withQuery) {
        Show(std::move(task->outcome));
        emit Searched();
    }
    Continue();
}

void InstantSearchCommands::Show(InstantSearch::Outcome outcome) {
    if (outcome.error) {
        box_->ShowError(QString::fromStdString(outcome.error->Text()));
        return;
    }
    box_->ShowError({});
    if (!showing_) {
        for (int panel = 0; panel < 6; ++panel) statusBefore_[std::size_t(panel)] = window_.StatusText(panel);
        window_.ListArea()->setCurrentWidget(results_);
        showing_ = true;
    }
    const Settings& settings = window_.AppSettings();
    PathRule rule;
    rule.fullPath = window_.Actions().FullPath1->isChecked();
    std::vector<InstantColumn> columns = InstantResultColumns(settings.InfoCol);
    const std::size_t found = outcome.rows.size();
    model_->SetRows(std::move(outcome.rows),
                    std::make_unique<InstantResultTexts>(collection_.Tree(), rule,
                                                         window_.Actions().FileExtensions1->isChecked()),
                    columns);
    results_->horizontalHeader()->setSortIndicatorShown(false);
    for (std::size_t c = 0; c < columns.size(); ++c) results_->setColumnWidth(int(c), columns[c].width);
    shownText_ = box_->Text();
    shownMatchCase_ = box_->MatchCase();
    shownCurrent_ = true;
    window_.SetStatusTexts({MessageText(Msg::Found) + QStringLiteral(": ") + QString::number(found),
                            QString::number(sinceKeystroke_.elapsed()) + QStringLiteral(" ms"), {}, {}, {}, {}});
}

void InstantSearchCommands::Leave() {
    if (task_ && task_->withQuery) Stop();  // an index being built goes on
    search_.Forget();
    shownCurrent_ = false;
    box_->Clear();
    if (!showing_) return;
    showing_ = false;
    model_->Clear();
    window_.ListArea()->setCurrentWidget(window_.FileList());
    window_.SetStatusTexts(statusBefore_);
    QWidget* back = focusBefore_ ? focusBefore_.data() : window_.FileList();
    back->setFocus(Qt::OtherFocusReason);
}

void InstantSearchCommands::Choose(const QModelIndex& index) {
    if (!index.isValid()) return;
    const Position position = model_->PositionAt(index.row());
    box_->Remember(box_->Text());
    Leave();
    // A volume left empty has no place in the browser.
    const CollectionTree& tree = collection_.Tree();
    if (tree.Level(position) > 1 || tree.HasChildren(position)) browser_.SelectNode(position);
}

void InstantSearchCommands::CollectionChanged(bool shape) {
    Stop();
    ++changes_;
    index_.reset();
    search_.Forget();
    shownCurrent_ = false;
    // The rows name nodes by position: they go with the shape they were found in.
    if (shape && showing_) model_->Clear();
    // One change of the collection is often told several times (the tree, then the list): the
    // work starts once they are all in, not once per signal only to be stopped by the next.
    continueAfterChanges_.start();
}

void InstantSearchCommands::ResumeWhenIdle() {
    if (!task_ && !QApplication::activeModalWidget() && !QApplication::activePopupWidget()) Continue();
}

bool InstantSearchCommands::IsSearchWidget(const QObject* object) const {
    for (; object; object = object->parent()) {
        if (object == box_ || object == results_) return true;
    }
    return false;
}

bool InstantSearchCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == results_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose(results_->currentIndex());
            return true;
        }
        if (key == Qt::Key_Escape) {
            Leave();
            return true;
        }
    }
    // Input that may change the collection: the work reading it stops first, and takes up again
    // once the window is idle.
    if (task_) {
        const QEvent::Type type = event->type();
        const bool input = type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
                           type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
                           type == QEvent::Drop;
        if (type == QEvent::Shortcut || (input && !IsSearchWidget(watched))) {
            Stop();
            QTimer::singleShot(0, this, &InstantSearchCommands::ResumeWhenIdle);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmora
