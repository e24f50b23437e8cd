#pragma once

#include "core/CollectionTree.h"

#include <QObject>

namespace velmora {

class Collection;
class MainWindow;
struct PathRule;
struct ResultChoice;

// Search (F3) and Statistic (Ctrl+I). A search on a drive scans the source into a tree of its own:
// the collection, its header and its changed state stay exactly as they were.
class SearchCommands : public QObject {
    Q_OBJECT
public:
    SearchCommands(MainWindow& window, Collection& collection);

    // The Find dialog, the search of its active page and its result window, again while the user
    // asks for another search; a chosen node is selected in the browser.
    void RunSearch();
    void ShowStatistics();

private:
    // One pass; true when the user asked for another search.
    bool SearchOnce();
    ResultChoice RunActivePage(const CollectionTree& tree, const PathRule& rule);

    MainWindow& window_;
    Collection& collection_;
};

}  // namespace velmora
