/*
 * Connects the main window's CD cover action to a cover dialog that gets the window's settings,
 * its volumes and the collection tree, with the window as parent.
 */
#include "app/CoverCommands.h"

#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "core/Collection.h"
#include "cover/ui/CoverDialog.h"

#include <QAction>

namespace velmora {

CoverCommands::CoverCommands(MainWindow& window, Collection& collection)
    : QObject(&window), window_(window), collection_(collection) {
    connect(window.Actions().CDCover1, &QAction::triggered, this, &CoverCommands::ShowCover);
}

void CoverCommands::ShowCover() {
    ShowCoverDialog(window_.AppSettings(), window_.Volumes(), collection_.Tree(), &window_);
}

}  // namespace velmora
