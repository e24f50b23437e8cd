#pragma once

#include <QObject>

namespace velmora {

class MainWindow;

// The file tools of the Tools menu: the tag editor, the file renamer and the check tool, each in
// its window over the drives of the main window and its settings.
class ToolsCommands : public QObject {
    Q_OBJECT
public:
    explicit ToolsCommands(MainWindow& window);

    void EditTags();
    void RenameFiles();
    void CheckFolders();

private:
    MainWindow& window_;
};

}  // namespace velmora
