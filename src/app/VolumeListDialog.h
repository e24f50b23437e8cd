#pragma once

#include "browser/VolumeList.h"
#include "core/CollectionTree.h"
#include "core/MessageIds.h"

#include <QDialog>

#include <functional>
#include <unordered_map>
#include <vector>

class QPushButton;
class QTableView;

namespace velmora {

class VolumeListModel;

// The volume list: every volume with its date, size, duration, bit rate and drive, sortable by
// each column. Chooses the volumes that Remove deletes or Merge merges, each after its question;
// Enter and double-click show a volume in the main window.
class VolumeListDialog : public QDialog {
    Q_OBJECT
public:
    enum Result { Closed, Remove, Merge };

    struct Options {
        bool fullPath = false;   // volume names as the view tree shows them
        bool gridLines = false;  // the main window's View settings
        bool hotTrack = false;
        std::unordered_map<Position, QString> drives = {};  // the Drive column's texts
    };

    VolumeListDialog(const CollectionTree& tree, const Options& options, std::function<void(Position)> showVolume,
                     QWidget* parent = nullptr);
    ~VolumeListDialog() override;

    Result Outcome() const { return outcome_; }
    // The volumes the confirmed Remove or Merge applies to, in collection order.
    const std::vector<Position>& Chosen() const { return chosen_; }

    QTableView* List() const { return list_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* MergeButton() const { return merge_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<Position> SelectedVolumes() const;
    void Choose(Result result, Msg question);
    void ShowCurrentVolume();
    void SortBy(int column);
    void RefreshButtons();

    VolumeListModel* model_;
    QTableView* list_;
    QPushButton* remove_;
    QPushButton* merge_;
    std::function<void(Position)> showVolume_;
    int sortColumn_ = -1;
    bool descending_ = false;
    Result outcome_ = Closed;
    std::vector<Position> chosen_;
};
using TForm6 = VolumeListDialog;

}  // namespace velmora
