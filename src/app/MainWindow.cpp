/*
 * Builds the main window and wires its parts. The constructor creates the actions, the browser
 * panes and the status bar first, then the command objects that take the window, the collection
 * and the browser, and finally connects the remaining menu items and sets every text. StartUp
 * loads and applies the settings, shows the window and opens a collection; closeEvent writes the
 * settings back once the discard question allows it. The destructor removes the command objects
 * and the browser in a fixed order before the collection member goes.
 */
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/Browser.h"
#include "app/CollectionCommands.h"
#include "app/CoverCommands.h"
#include "app/ColumnsDialog.h"
#include "app/Documentation.h"
#include "app/InstantSearchCommands.h"
#include "app/MainActions.h"
#include "app/MountedVolumeCommands.h"
#include "app/OptionsDialog.h"
#include "app/ReportCommands.h"
#include "app/PlaybackCommands.h"
#include "app/VolumeCommands.h"
#include "app/SearchCommands.h"
#include "app/ToolsCommands.h"
#include "app/VolumeScanCommands.h"
#include "app/WindowSettings.h"
#include "audio/TagCodePage.h"
#include "core/Collection.h"
#include "core/LanguagePacks.h"
#include "core/Messages.h"
#include "core/ProgramLinks.h"
#include "platform/LocaleInfo.h"
#include "platform/Paths.h"
#include "platform/SystemVolumes.h"
#include "scan/ui/MountedVolumeBar.h"
#include "widgets/AppIcons.h"
#include "widgets/MessageWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QSettings>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace velmora {

// Minimum width of the view tree; together with setChildrenCollapsible(false), the splitter cannot
// squeeze the tree out of sight.
inline constexpr int kMinimumPaneWidth = 100;

// A null store falls back to the user's settings file, and null volumes fall back to this
// computer's. actions_ is made in the initializer list because BuildBrowser adds its pop-up
// actions to the views.
MainWindow::MainWindow(std::unique_ptr<QSettings> store, std::unique_ptr<VolumeTable> volumes)
    : store_(store ? std::move(store) : OpenUserSettings()),
      volumes_(volumes ? std::move(volumes) : std::make_unique<SystemVolumeTable>()),
      collection_(std::make_unique<Collection>()),
      actions_(new MainActions(this)) {
    setWindowTitle(QLatin1String(kProductName));
    setWindowIcon(LoadIcon(AppIcon::Program));
    setAcceptDrops(true);
    setMinimumSize(640, 480);
    // Sets the width before BuildBrowser, whose splitter split reads width().
    resize(900, 600);
    // The panes and mountedBar_ must exist before the command objects: MountedVolumeCommands takes
    // *mountedBar_.
    BuildBrowser();
    BuildStatusBar();
    browser_ = new Browser(*this, *collection_);
    commands_ = new CollectionCommands(*this, *collection_, *browser_);
    scanCommands_ = new VolumeScanCommands(*this, *collection_, *browser_);
    volumeCommands_ = new VolumeCommands(*this, *collection_, *browser_);
    new ReportCommands(*this, *collection_);  // these three are children of the window
    new ToolsCommands(*this);
    new CoverCommands(*this, *collection_);
    searchCommands_ = new SearchCommands(*this, *collection_);
    // instantSearch_ stays null until here; Retranslate and ApplyGridLines check for that.
    instantSearch_ = new InstantSearchCommands(*this, *collection_, *browser_);
    playbackCommands_ = new PlaybackCommands(*this, *collection_, *browser_);
    // Needs scanCommands_ and mountedBar_, both made above.
    mountedCommands_ = new MountedVolumeCommands(*this, *collection_, *browser_, *scanCommands_, *mountedBar_);
    // Connects to scanCommands_ and searchCommands_, so it runs only after both exist.
    ConnectCommands();
    Retranslate();
}

MainWindow::~MainWindow() {
    // The models read the collection: they go before it.
    delete mountedCommands_;
    delete scanCommands_;
    delete volumeCommands_;
    delete searchCommands_;
    delete instantSearch_;
    delete playbackCommands_;
    delete commands_;
    // The browser goes after the command objects, which were given references to it.
    delete browser_;
}

void MainWindow::StartUp(const QString& collectionArgument) {
    // Defaults first, so that values loaded from the store override them.
    SetWindowDefaults(*this, settings_);
    LoadSettings(*store_, settings_);
    ApplyLanguage();
    ApplyTagCodePage();
    FillEmptyFolders(settings_);
    ApplyWindowSettings(*this, settings_);
    // A stored AppState above zero maximizes the window when window settings are in use; it is
    // then cleared to zero.
    if (settings_.UseWindowSettings && settings_.AppState > 0) setWindowState(windowState() | Qt::WindowMaximized);
    settings_.AppState = 0;
    commands_->RefreshReopenState();

    // The window comes first: the wait window of the open and any message stand over it.
    show();
    viewTree_->setFocus();
    const QString argument = collectionArgument.trimmed();
    // A command-line collection that opens ends start-up; if it does not, auto-open of the last
    // collection is tried, and then a new one.
    if (!argument.isEmpty() && commands_->OpenFile(argument, false)) return;
    if (settings_.AutoOpen && !settings_.CurrentCollection.isEmpty() &&
        commands_->OpenFile(settings_.CurrentCollection, true)) {
        return;
    }
    commands_->New();
}

void MainWindow::ApplyLanguage() {
    // A failed load only shows the error; the texts are still set from whatever table is active.
    const QString error = LoadLanguage(settings_.LangName, LanguageFolders(), LocaleLanguageName());
    if (!error.isEmpty()) ShowErrorMessage(error);
    // Widths are stored before the columns are rebuilt with their new captions, so the rebuild can
    // restore them.
    browser_->StoreColumnWidths();
    Retranslate();
    browser_->RebuildColumns();
}

void MainWindow::EditColumns() {
    browser_->StoreColumnWidths();
    // The columns are rebuilt only when the dialog is accepted.
    if (ShowColumnsDialog(settings_.InfoCol, settings_.ColumnAutoSize, this)) browser_->RebuildColumns();
}

void MainWindow::EditOptions() {
    const QString languageBefore = settings_.LangName;
    if (!ShowOptionsDialog(settings_, LanguageFolders(), this)) return;
    // The language is reloaded only on a change, while the tag code page is applied after every
    // accepted dialog.
    if (settings_.LangName != languageBefore) ApplyLanguage();
    ApplyTagCodePage();
}

void MainWindow::ApplyTagCodePage() {
    SetTagCodePage(CodePageOfSetting(settings_.TagCodePage.toStdString()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A refused discard ignores the event: the window stays open and no settings are written.
    if (!commands_->ConfirmDiscard()) {
        event->ignore();
        return;
    }
    RecordWindowSettings(*this, settings_);
    browser_->StoreColumnWidths();
    settings_.CurrentCollection = collection_->CurrentCollection();
    SaveSettings(*store_, settings_);
    event->accept();
}

void MainWindow::BuildBrowser() {
    viewTree_ = new QTreeView;
    viewTree_->setObjectName(QStringLiteral("viewTree"));
    viewTree_->setHeaderHidden(true);
    viewTree_->setUniformRowHeights(true);
    viewTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewTree_->setMinimumWidth(kMinimumPaneWidth);
    viewTree_->setContextMenuPolicy(Qt::CustomContextMenu);

    fileList_ = new QTableView;
    fileList_->setObjectName(QStringLiteral("fileList"));
    fileList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileList_->setWordWrap(false);
    fileList_->setShowGrid(false);
    fileList_->setContextMenuPolicy(Qt::CustomContextMenu);
    fileList_->verticalHeader()->hide();
    fileList_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels; SetBrowserFont uses the same formula for a new
    // font.
    fileList_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    fileList_->horizontalHeader()->setMinimumSectionSize(10);
    fileList_->horizontalHeader()->setSectionsClickable(true);
    fileList_->horizontalHeader()->setSortIndicatorShown(true);
    fileList_->horizontalHeader()->setHighlightSections(false);

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(viewTree_),
                                    static_cast<QAbstractItemView*>(fileList_)}) {
        // These six pop-up actions are added to both views, so their WidgetWithChildrenShortcut
        // keys work in each; Update2 and Rename2 are not added.
        view->addActions({actions_->Play1, actions_->Enqueue1, actions_->Playlist1, actions_->Delete2,
                          actions_->Selected1, actions_->Information1});
    }

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->addWidget(viewTree_);
    // A stacked widget, so the instant search results can take the file list's place in the right
    // pane.
    listArea_ = new QStackedWidget;
    listArea_->addWidget(fileList_);
    splitter_->addWidget(listArea_);
    splitter_->setChildrenCollapsible(false);
    splitter_->setStretchFactor(1, 1);
    // With the width of 900 set above, the tree gets 900 / 3 = 300 pixels and the list area 600.
    splitter_->setSizes({width() / 3, width() - width() / 3});
    mountedBar_ = new MountedVolumeBar;
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(mountedBar_);
    layout->addWidget(splitter_, 1);
    setCentralWidget(central);
}

void MainWindow::BuildStatusBar() {
    for (QLabel*& panel : statusPanels_) {
        panel = new QLabel;
        panel->setTextFormat(Qt::PlainText);
        // The Ignored horizontal policy keeps long status texts from widening the window.
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panel, 1);  // equal stretch: six panels of equal width
    }
    statusBar()->setSizeGripEnabled(true);
}

void MainWindow::ConnectCommands() {
    MainActions& a = *actions_;
    // Exit goes through close, so closeEvent's discard check and settings save apply to it.
    connect(a.Exit1, &QAction::triggered, this, &QWidget::close);
    connect(a.Add1, &QAction::triggered, scanCommands_, &VolumeScanCommands::Add);
    connect(a.Update1, &QAction::triggered, scanCommands_, &VolumeScanCommands::Update);
    connect(a.Update2, &QAction::triggered, scanCommands_, &VolumeScanCommands::Update);
    connect(a.GridLines1, &QAction::toggled, this, &MainWindow::ApplyGridLines);
    connect(a.HotTrack1, &QAction::toggled, this, &MainWindow::ApplyHotTrack);
    // The View menu checkboxes drive the visibility of the bars directly.
    connect(a.ToolBar1, &QAction::toggled, a.ToolBar, &QWidget::setVisible);
    connect(a.StatusBar1, &QAction::toggled, statusBar(), &QWidget::setVisible);
    connect(a.Font1, &QAction::triggered, this, &MainWindow::ChooseFont);
    connect(a.Options1, &QAction::triggered, this, &MainWindow::EditOptions);
    connect(a.Columns1, &QAction::triggered, this, &MainWindow::EditColumns);
    connect(a.Info1, &QAction::triggered, this, [] { OpenDocument(ManualPath()); });
    connect(a.History1, &QAction::triggered, this, [] { OpenDocument(HistoryPath()); });
    connect(a.License1, &QAction::triggered, this, [] { OpenDocument(LicensePath()); });
    connect(a.Homepage1, &QAction::triggered, this, &OpenHomepage);
    connect(a.Feedback1, &QAction::triggered, this, &OpenFeedbackMail);
    connect(a.About1, &QAction::triggered, this, [this] { ShowAboutDialog(this); });
    connect(a.Search1, &QAction::triggered, searchCommands_, &SearchCommands::RunSearch);
    connect(a.Statistic1, &QAction::triggered, searchCommands_, &SearchCommands::ShowStatistics);
}

void MainWindow::Retranslate() {
    actions_->Retranslate();
    // Checked because MainActions' own Retranslate and calls made before the instant search exists
    // must not reach a null pointer.
    if (instantSearch_) instantSearch_->Retranslate();
    statusBar()->setToolTip(MessageText(Msg::Information));
}

void MainWindow::SetStatusTexts(const std::array<QString, 6>& texts) {
    // The array and statusPanels_ both hold six entries, so the indices match one to one.
    for (size_t i = 0; i < texts.size(); ++i) statusPanels_[i]->setText(texts[i]);
}

// panel must lie in 0..5; there is no range check.
QString MainWindow::StatusText(int panel) const { return statusPanels_[size_t(panel)]->text(); }

void MainWindow::SetBrowserFont(const QFont& font, const QColor& color) {
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(viewTree_),
                                    static_cast<QAbstractItemView*>(fileList_)}) {
        view->setFont(font);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Text, color);
        view->setPalette(palette);
    }
    // Rows follow the new font height, plus 6 as in BuildBrowser.
    fileList_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    // The browser may not exist yet when this runs, hence the null check.
    if (browser_) browser_->FitDefaultColumnWidths();
}

void MainWindow::ApplyGridLines(bool on) {
    fileList_->setShowGrid(on);
    // The instant search results follow the same grid setting as the file list.
    if (instantSearch_) instantSearch_->ResultsView().setShowGrid(on);
}

void MainWindow::ApplyHotTrack(bool on) {
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(viewTree_),
                                    static_cast<QAbstractItemView*>(fileList_)}) {
        // Hot tracking needs mouse tracking and hover events on the viewport; only the two browser
        // views get it.
        view->setMouseTracking(on);
        view->viewport()->setAttribute(Qt::WA_Hover, on);
    }
}

void MainWindow::ChooseFont() {
    QFontDialog dialog(fileList_->font(), this);
    dialog.setWindowTitle(MessageText(Msg::Font));
    if (dialog.exec() != QDialog::Accepted) return;
    // Only the font changes; the current text color of the file list is kept.
    SetBrowserFont(dialog.selectedFont(), fileList_->palette().color(QPalette::Text));
}

}  // namespace velmora
