#pragma once

#include <QObject>

namespace velmora {

class Collection;
class MainWindow;

// CD cover: the cover window for a disc in a drive, its label taken from the collection.
class CoverCommands : public QObject {
    Q_OBJECT
public:
    CoverCommands(MainWindow& window, Collection& collection);

    void ShowCover();

private:
    MainWindow& window_;
    Collection& collection_;
};

}  // namespace velmora
