/*
 * Connects the main window's Tools menu actions to three modal tool dialogs, each built over the
 * main window's drives and settings and discarded once it closes.
 */
#include "app/ToolsCommands.h"

#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "tools/ui/CheckDialog.h"
#include "tools/ui/RenamerDialog.h"
#include "tools/ui/TagEditorDialog.h"

#include <QAction>

namespace velmora {

ToolsCommands::ToolsCommands(MainWindow& window) : QObject(&window), window_(window) {
    const MainActions& actions = window.Actions();
    // Connected once here; the slots stay connected for as long as this object, which is a child
    // of the window, lives.
    connect(actions.TagEditor1, &QAction::triggered, this, &ToolsCommands::EditTags);
    connect(actions.FileRenamer1, &QAction::triggered, this, &ToolsCommands::RenameFiles);
    connect(actions.Check1, &QAction::triggered, this, &ToolsCommands::CheckFolders);
}

void ToolsCommands::EditTags() { TagEditorDialog(window_.Volumes(), window_.AppSettings(), &window_).exec(); }

void ToolsCommands::RenameFiles() { RenamerDialog(window_.Volumes(), window_.AppSettings(), &window_).exec(); }

void ToolsCommands::CheckFolders() { CheckDialog(window_.Volumes(), window_.AppSettings(), &window_).exec(); }

}  // namespace velmora
