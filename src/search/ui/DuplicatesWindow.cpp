/*
 * Shows duplicate groups one at a time. A drop-down names each group through a list model that
 * builds its text only when asked. Choosing a group copies that group's slice of the flat members
 * array into the result list. The groups live in groups_ as members plus groupStarts, and the
 * model, ShowGroup and the list-file callback all read that one copy.
 */
#include "search/ui/DuplicatesWindow.h"

#include "search/ResultListFile.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {
namespace {

// The group texts, made when shown: a collection may hold a hundred thousand groups.
class GroupListModel : public QAbstractListModel {
public:
    GroupListModel(const ResultTexts& texts, const DuplicateGroups& groups, const DuplicateQuery& query,
                   QObject* parent)
        : QAbstractListModel(parent), texts_(texts), groups_(groups), query_(query) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(groups_.GroupCount());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
        // A group is named by its first member, the one at groupStarts[row].
        return DuplicateGroupText(texts_.Tree(), groups_.members[groups_.groupStarts[std::size_t(index.row())]],
                                  query_);
    }

private:
    // The texts are held by value; the groups are held by reference to the window's own groups_.
    const ResultTexts texts_;
    const DuplicateGroups& groups_;
    const DuplicateQuery query_;
};

}  // namespace

// The list-file callback ignores the positions it is passed and builds the file from groups_ and
// the query.
DuplicatesWindow::DuplicatesWindow(ResultTexts texts, DuplicateGroups groups, const DuplicateQuery& query,
                                   const ResultWindowSettings& settings, QWidget* parent)
    : ResultWindow(DuplicateResultsCaption(groups.members.size()), texts, DuplicateResultColumns(query), {}, true,
                   [this, query, &tree = texts.Tree(), driveRoot = texts.Rule().driveRoot](
                       const std::vector<Position>&) { return DuplicateListFile(tree, groups_, query, driveRoot); },
                   settings, parent),
      groups_(std::move(groups)), groupList_(new QComboBox(this)) {
    groupList_->setMaxVisibleItems(15);
    groupList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    groupList_->setMinimumContentsLength(20);
    // The model gets groups_, because the groups parameter has been moved from by this point.
    groupList_->setModel(new GroupListModel(texts, groups_, query, groupList_));
    ListColumn().insertWidget(0, groupList_);
    setTabOrder(groupList_, &List());
    connect(groupList_, &QComboBox::currentIndexChanged, this, &DuplicatesWindow::ShowGroup);
    // Shows the first group; with no groups, ShowGroup returns and the list is left as the base
    // window set it.
    ShowGroup(0);
}

void DuplicatesWindow::ShowGroup(int group) {
    // Rejects out-of-range indices, including the -1 that an empty drop-down reports.
    if (group < 0 || std::size_t(group) >= groups_.GroupCount()) return;
    groupList_->setToolTip(groupList_->itemText(group));
    // For example, with groupStarts {0, 3} and group 1 of size 2, this copies members[3] and
    // members[4]. They are then shown in the reverse of their stored order.
    const auto first = groups_.members.begin() + std::ptrdiff_t(groups_.groupStarts[std::size_t(group)]);
    std::vector<Position> members(first, first + std::ptrdiff_t(groups_.GroupSize(std::size_t(group))));
    std::reverse(members.begin(), members.end());
    ShowRows(std::move(members));
}

}  // namespace velmora
