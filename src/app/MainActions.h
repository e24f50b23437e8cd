#pragma once

#include "core/MessageIds.h"
#include "widgets/AppIcons.h"

#include <QKeySequence>
#include <QObject>

#include <utility>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;
class QToolBar;
class QToolButton;

namespace velmora {

// Every command of the main window: the menu bar, the tool bar and the pop-up menu of the view
// tree and the file list, in their order, with captions and hints from the active message table.
// Items are named as the menu knows them (caption and a digit). The commands are connected by
// the main window; the items of later features exist with their captions and shortcuts.
class MainActions : public QObject {
    Q_OBJECT
public:
    explicit MainActions(QMainWindow* window);

    // Sets every caption and hint from the active message table, and the menus' accelerators.
    void Retranslate();

    // Save: menu item enabled and tool button visible only while there are unsaved changes.
    void SetUnsavedChanges(bool unsaved);
    // Report, Delete, Sort and Search (and the separator before Sort): enabled and their tool
    // buttons visible only while the view tree has nodes.
    void SetCollectionHasVolumes(bool hasVolumes);
    // Update and Rename of the Edit menu: enabled only when the current node is a volume.
    void SetCurrentIsVolume(bool isVolume);

    // Collection
    QAction* New1;
    QAction* Open1;
    QMenu* Reopen1;
    QAction* Save1;
    QAction* SaveAs1;
    QAction* Statistic1;
    QAction* Report1;
    QAction* Exit1;
    // Edit
    QAction* Add1;
    QAction* Delete1;
    QAction* Import1;
    QAction* Update1;
    QAction* Rename1;
    QAction* SortSeparator;
    QAction* Sort1;
    // View
    QAction* GridLines1;
    QAction* HotTrack1;
    QAction* FileExtensions1;
    QAction* FullPath1;
    QAction* ToolBar1;
    QAction* StatusBar1;
    QAction* Font1;
    QAction* Columns1;
    // Tools; Check, Cheat, Selection and Copy are hidden: only their shortcuts reach them
    QAction* Check1;
    QAction* Cheat1;
    QAction* Selection1;
    QAction* Copy1;
    QAction* Search1;
    QAction* TagEditor1;
    QAction* FileRenamer1;
    QAction* CDCover1;
    QAction* Options1;
    // ?
    QAction* Info1;
    QAction* History1;
    QAction* License1;
    QAction* Homepage1;
    QAction* Feedback1;
    QAction* About1;
    // pop-up menu of the view tree and the file list
    QMenu* PopupMenu;
    QAction* Play1;
    QAction* Enqueue1;
    QAction* Playlist1;
    QAction* PopupSeparator1;
    QAction* Update2;
    QAction* Delete2;
    QAction* Rename2;
    QAction* PopupSeparator2;
    QAction* Selected1;
    QAction* Information1;

    QToolBar* ToolBar;
    // The Open button's drop-down lists the reopen list, rebuilt each time it opens.
    QMenu* OpenDropDown;
    QToolButton* OpenButton;

    // The menu bar and its menus, in order.
    QMenuBar* MenuBar;
    QMenu* CollectionMenu;
    QMenu* EditMenu;
    QMenu* ViewMenu;
    QMenu* ToolsMenu;
    QMenu* HelpMenu;

    // The tool button that stands for a menu item, or nullptr.
    QAction* ToolButtonOf(const QAction* item) const;

private:
  QAction* Item(QMenu* menu, Msg message, const QKeySequence& shortcut = {});
  QAction* HiddenItem(QMainWindow* window, const char* caption, const QKeySequence& shortcut);
  void AddToolButton(QAction* item, AppIcon icon);
  void BuildToolBar(QMainWindow* window);
  // Gives every item of a menu (or of the menu bar) an accelerator of its own.
  static void AddMnemonics(QWidget& menu);

  std::vector<std::pair<QAction*, Msg>> captions_;
  std::vector<std::pair<QAction*, QAction*>> toolButtons_;  // button and its menu item
  std::vector<std::pair<QMenu*, Msg>> menuCaptions_;
};

}  // namespace velmora
