#pragma once

// The duplicates window: a drop-down list of the groups above the result list, which shows the
// members of the chosen group. A sort chosen for one group stays in force for the next.

#include "search/Duplicates.h"
#include "search/ui/ResultWindow.h"

class QComboBox;

namespace velmora {

class DuplicatesWindow : public ResultWindow {
    Q_OBJECT
public:
    DuplicatesWindow(ResultTexts texts, DuplicateGroups groups, const DuplicateQuery& query,
                     const ResultWindowSettings& settings, QWidget* parent = nullptr);

    QComboBox& Groups() const { return *groupList_; }
    void ShowGroup(int group);

private:
    DuplicateGroups groups_;
    QComboBox* groupList_;
};
using TForm17 = DuplicatesWindow;

}  // namespace velmora
