/*
 * Builds the main window's menu bar, pop-up menu and tool bar. Each item and menu is created with
 * an empty caption and recorded with its message, so Retranslate can set every text now and again
 * after a change of language. AddToolButton pairs each tool bar button with the menu item it
 * triggers and copies that item's enabled state to it. The constructor builds the tool bar before
 * it calls Retranslate, because the buttons take their texts from their items. The Set methods
 * enable or disable items and, through ToolButtonOf, show or hide their buttons.
 */
#include "app/MainActions.h"

#include "browser/MenuMnemonics.h"
#include "core/Messages.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace velmora {

// The window is the parent, so these actions live as long as the window does; MenuBar is stored
// and also kept as bar for the lambda below.
MainActions::MainActions(QMainWindow* window) : QObject(window) {
    QMenuBar* bar = MenuBar = window->menuBar();
    // Adds a menu with an empty title and records its message in menuCaptions_, where Retranslate
    // finds it.
    const auto menu = [&](Msg message) {
        QMenu* m = bar->addMenu(QString());
        menuCaptions_.emplace_back(m, message);
        return m;
    };

    CollectionMenu = menu(Msg::Collection);
    New1 = Item(CollectionMenu, Msg::New);
    Open1 = Item(CollectionMenu, Msg::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    // Reopen is a submenu, not an action made by Item, so its title is recorded by hand in
    // menuCaptions_.
    Reopen1 = CollectionMenu->addMenu(QString());
    menuCaptions_.emplace_back(Reopen1, Msg::Reopen);
    Save1 = Item(CollectionMenu, Msg::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs1 = Item(CollectionMenu, Msg::SaveAs);
    CollectionMenu->addSeparator();
    Statistic1 = Item(CollectionMenu, Msg::Statistics, QKeySequence(Qt::CTRL | Qt::Key_I));
    Report1 = Item(CollectionMenu, Msg::Report, QKeySequence(Qt::CTRL | Qt::Key_R));
    CollectionMenu->addSeparator();
    Exit1 = Item(CollectionMenu, Msg::Exit);

    EditMenu = menu(Msg::Edit);
    Add1 = Item(EditMenu, Msg::AddVolume, QKeySequence(Qt::Key_F8));
    Delete1 = Item(EditMenu, Msg::VolumeList, QKeySequence(Qt::CTRL | Qt::Key_L));
    Import1 = Item(EditMenu, Msg::Import);
    EditMenu->addSeparator();
    Update1 = Item(EditMenu, Msg::UpdateVolume, QKeySequence(Qt::Key_F4));
    Rename1 = Item(EditMenu, Msg::RenameLabel, QKeySequence(Qt::Key_F2));
    // Kept so SetCollectionHasVolumes can disable this separator along with Sort.
    SortSeparator = EditMenu->addSeparator();
    Sort1 = Item(EditMenu, Msg::SortAll);

    ViewMenu = menu(Msg::View);
    GridLines1 = Item(ViewMenu, Msg::GridLines);
    HotTrack1 = Item(ViewMenu, Msg::HotTrack);
    FileExtensions1 = Item(ViewMenu, Msg::FileExtensions);
    FullPath1 = Item(ViewMenu, Msg::FullPath);
    ViewMenu->addSeparator();
    ToolBar1 = Item(ViewMenu, Msg::Toolbar);
    StatusBar1 = Item(ViewMenu, Msg::StatusBar);
    ViewMenu->addSeparator();
    Font1 = Item(ViewMenu, Msg::Font);
    Columns1 = Item(ViewMenu, Msg::Columns);
    for (QAction* option : {GridLines1, HotTrack1, FileExtensions1, FullPath1, ToolBar1, StatusBar1}) {
        option->setCheckable(true);
    }
    // Tool bar and status bar start visible. MainWindow connects toggled to setVisible only after
    // this object exists, so these two calls reach no receiver.
    ToolBar1->setChecked(true);
    StatusBar1->setChecked(true);

    ToolsMenu = menu(Msg::Tools);
    // Hidden items have fixed Latin-1 captions and are not in captions_, so Retranslate never
    // changes them; their shortcuts act anywhere in the window.
    Check1 = HiddenItem(window, "Check", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F12));
    Cheat1 = HiddenItem(window, "Cheat", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F1));
    Selection1 = HiddenItem(window, "Selection", QKeySequence(Qt::CTRL | Qt::Key_A));
    Copy1 = HiddenItem(window, "Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    Search1 = Item(ToolsMenu, Msg::Search, QKeySequence(Qt::Key_F3));
    TagEditor1 = Item(ToolsMenu, Msg::TagEditor, QKeySequence(Qt::CTRL | Qt::Key_T));
    FileRenamer1 = Item(ToolsMenu, Msg::FileRenamer, QKeySequence(Qt::CTRL | Qt::Key_F));
    CDCover1 = Item(ToolsMenu, Msg::CdCover, QKeySequence(Qt::CTRL | Qt::Key_V));
    ToolsMenu->addSeparator();
    Options1 = Item(ToolsMenu, Msg::Options);

    HelpMenu = menu(Msg::HelpMenu);
    Info1 = Item(HelpMenu, Msg::Info, QKeySequence(Qt::Key_F1));
    History1 = Item(HelpMenu, Msg::History);
    License1 = Item(HelpMenu, Msg::License);
    HelpMenu->addSeparator();
    Homepage1 = Item(HelpMenu, Msg::Homepage);
    Feedback1 = Item(HelpMenu, Msg::Feedback);
    HelpMenu->addSeparator();
    About1 = Item(HelpMenu, Msg::About);

    // The pop-up items' shortcuts act where the pop-up belongs: the main window adds them to the
    // view tree and the file list. Update and Rename keep the Edit menu's keys there.
    PopupMenu = new QMenu(window);
    // F4 and F2 below repeat the Edit menu's Update and Rename keys; the shortcut contexts set at
    // the end keep the two pairs from clashing.
    Play1 = Item(PopupMenu, Msg::Play, QKeySequence(Qt::Key_F5));
    Enqueue1 = Item(PopupMenu, Msg::Enqueue, QKeySequence(Qt::Key_F6));
    Playlist1 = Item(PopupMenu, Msg::SaveAsPlaylist);
    PopupSeparator1 = PopupMenu->addSeparator();
    Update2 = Item(PopupMenu, Msg::UpdateVolume, QKeySequence(Qt::Key_F4));
    Delete2 = Item(PopupMenu, Msg::DeleteVolume);
    Rename2 = Item(PopupMenu, Msg::RenameLabel, QKeySequence(Qt::Key_F2));
    PopupSeparator2 = PopupMenu->addSeparator();
    Selected1 = Item(PopupMenu, Msg::Marked, QKeySequence(Qt::Key_F9));
    Information1 = Item(PopupMenu, Msg::Information, QKeySequence(Qt::Key_F7));
    Selected1->setCheckable(true);
    // WidgetShortcut: these two keys act only while the widget holding the action has focus, and
    // no other widget is given these two.
    for (QAction* popupOnly : {Update2, Rename2}) popupOnly->setShortcutContext(Qt::WidgetShortcut);
    // WidgetWithChildrenShortcut: these keys act while a widget holding the action, or one of its
    // children, has focus; MainWindow adds these six to the view tree and the file list.
    for (QAction* browserKey : {Play1, Enqueue1, Playlist1, Delete2, Selected1, Information1}) {
        browserKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }

    // Must come before Retranslate, which copies each item's caption into its tool button.
    BuildToolBar(window);
    Retranslate();
}

// An empty default shortcut leaves the item without a key.
QAction* MainActions::Item(QMenu* menu, Msg message, const QKeySequence& shortcut) {
    QAction* item = menu->addAction(QString());
    item->setShortcut(shortcut);
    captions_.emplace_back(item, message);
    return item;
}

QAction* MainActions::HiddenItem(QMainWindow* window, const char* caption, const QKeySequence& shortcut) {
    auto* item = new QAction(QString::fromLatin1(caption), window);
    item->setShortcut(shortcut);
    window->addAction(item);  // not in a menu: invisible, yet its shortcut works in the window
    return item;
}

// Each button is a separate action, so its text has no accelerator and it can be hidden while the
// menu item stays in place. Triggering the button triggers the item, and each change of the item
// updates the button's enabled state.
void MainActions::AddToolButton(QAction* item, AppIcon icon) {
    QAction* button = ToolBar->addAction(LoadIcon(icon), QString());
    connect(button, &QAction::triggered, item, &QAction::trigger);
    connect(item, &QAction::changed, button, [button, item] { button->setEnabled(item->isEnabled()); });
    toolButtons_.emplace_back(button, item);
}

void MainActions::BuildToolBar(QMainWindow* window) {
    // The object name lets QMainWindow save and restore the bar's state. Its own toggle action is
    // hidden because the View menu's Toolbar item does that job.
    ToolBar = window->addToolBar(QString());
    ToolBar->setObjectName(QStringLiteral("toolBar"));
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(24, 24));
    ToolBar->toggleViewAction()->setVisible(false);

    AddToolButton(New1, AppIcon::New);
    AddToolButton(Open1, AppIcon::Open);
    OpenDropDown = new QMenu(window);
    // The last pair in toolButtons_ is the Open button just added. With MenuButtonPopup a click
    // triggers Open, and the arrow shows OpenDropDown.
    OpenButton = qobject_cast<QToolButton*>(ToolBar->widgetForAction(toolButtons_.back().first));
    OpenButton->setMenu(OpenDropDown);
    OpenButton->setPopupMode(QToolButton::MenuButtonPopup);
    AddToolButton(Save1, AppIcon::Save);
    AddToolButton(Statistic1, AppIcon::Statistic);
    AddToolButton(Report1, AppIcon::Report);
    ToolBar->addSeparator();
    AddToolButton(Add1, AppIcon::Add);
    AddToolButton(Delete1, AppIcon::Delete);
    AddToolButton(Sort1, AppIcon::Sort);
    ToolBar->addSeparator();
    AddToolButton(Search1, AppIcon::Search);
    AddToolButton(TagEditor1, AppIcon::TagEditor);
    AddToolButton(FileRenamer1, AppIcon::FileRenamer);
    AddToolButton(CDCover1, AppIcon::CdCover);
    ToolBar->addSeparator();
    AddToolButton(About1, AppIcon::About);
}

void MainActions::Retranslate() {
    for (const auto& [menu, message] : menuCaptions_) menu->setTitle(MessageText(message));
    for (const auto& [item, message] : captions_) item->setText(MessageText(message));
    // The buttons copy the captions before AddMnemonics marks the menu texts below, so tool tips
    // and button texts never carry an accelerator.
    for (const auto& [button, item] : toolButtons_) {
        button->setText(item->text());
        button->setToolTip(item->text());
    }
    // Accelerators last: the texts above are the message table's own, whatever its language.
    for (QWidget* menu : std::initializer_list<QWidget*>{MenuBar, CollectionMenu, EditMenu, ViewMenu, ToolsMenu,
                                                         HelpMenu, PopupMenu}) {
        AddMnemonics(*menu);
    }
}

// Captions are marked as a set, so no two items of one menu share an accelerator. The list from
// WithMnemonics must have one entry per item, in the same order, because it is indexed in step
// with items.
void MainActions::AddMnemonics(QWidget& menu) {
    const QList<QAction*> items = menu.actions();
    QStringList captions;
    for (const QAction* item : items) captions << item->text();
    const QStringList marked = WithMnemonics(captions);
    for (qsizetype i = 0; i < items.size(); ++i) items[i]->setText(marked[i]);
}

// A linear search over toolButtons_; items added without AddToolButton give nullptr.
QAction* MainActions::ToolButtonOf(const QAction* item) const {
    for (const auto& [button, buttonItem] : toolButtons_) {
        if (buttonItem == item) return button;
    }
    return nullptr;
}

void MainActions::SetUnsavedChanges(bool unsaved) {
    Save1->setEnabled(unsaved);
    // Save1 was given a tool button in BuildToolBar, so ToolButtonOf does not return null here.
    ToolButtonOf(Save1)->setVisible(unsaved);
}

void MainActions::SetCollectionHasVolumes(bool hasVolumes) {
    // Each of these four has a tool button, so the dereference below does not meet nullptr.
    for (QAction* item : {Report1, Delete1, Sort1, Search1}) {
        item->setEnabled(hasVolumes);
        ToolButtonOf(item)->setVisible(hasVolumes);
    }
    SortSeparator->setEnabled(hasVolumes);
}

// Only the Edit menu's pair is changed; Update2 and Rename2 in the pop-up keep their state.
void MainActions::SetCurrentIsVolume(bool isVolume) {
    Update1->setEnabled(isVolume);
    Rename1->setEnabled(isVolume);
}

}  // namespace velmora
