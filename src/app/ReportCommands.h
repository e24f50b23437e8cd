#pragma once

#include "app/CollectionCommands.h"

#include <QObject>

namespace velmora {

class Collection;
class MainWindow;

// Report: sets up a report in the report dialog, asks for the file and writes the report behind
// the process window; tells where it was written, or why it could not be.
class ReportCommands : public QObject {
    Q_OBJECT
public:
    ReportCommands(MainWindow& window, Collection& collection);
    // Replaces the save dialog (tests answer it without a window).
    void SetFileDialogFunction(FileDialogFunction askFile) { askFile_ = std::move(askFile); }

    void Report();

private:
    MainWindow& window_;
    Collection& collection_;
    FileDialogFunction askFile_ = AskWithFileDialog;
};

}  // namespace velmora
