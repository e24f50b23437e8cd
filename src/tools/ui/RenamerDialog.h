#pragma once

#include "platform/BackgroundJob.h"
#include "platform/Settings.h"
#include "tools/FilterTable.h"
#include "tools/FolderRenamer.h"
#include "tools/RenameJournal.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace velmora {

class FolderTree;
class RenamerListModel;
class VolumeTable;

// The file renamer: a folder tree, the name pattern with its legend, the folder's MPEG audio and
// MPEGplus files with their tags, and Rename, Restore, Delete, Filter and Close. Renames go
// through the rename journal (restorable after the window closes); vlm.flt is written on close.
// A folder is read (files, tags, journal) as a background job while the wait window shows.
class RenamerDialog : public QDialog {
    Q_OBJECT
public:
    RenamerDialog(const VolumeTable& volumes, Settings& settings, QWidget* parent = nullptr,
                  const QString& journalPath = DefaultRenameJournalPath(), const QString& filterPath = FilterFilePath());
    ~RenamerDialog() override;

    FolderTree* Tree() const { return tree_; }
    QLineEdit* PatternEdit() const { return pattern_; }
    QTableView* List() const { return list_; }
    QPushButton* RenameButton() const { return rename_; }
    QPushButton* RestoreButton() const { return restore_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* FilterButton() const { return filter_; }
    const FolderRenamer& Renamer() const { return renamer_; }
    ReplacementTable& Table() { return table_; }

    // Lists a folder's files (the folder tree's selection calls it), once read.
    void LoadFolder(const QByteArray& folder);
    // True while the folder of the last start is looked up in the tree or a folder is read.
    bool IsLoading() const { return selectingStart_ || loader_.IsRunning(); }
    void RenameSelected();
    void RestoreSelected();
    void DeleteSelected();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartLoading();
    void ShowFolder(RenamerFolder folder);
    std::vector<std::size_t> SelectedEntries() const;
    void DeselectEntries(const std::vector<std::size_t>& entries);
    // Collects an entry renamed or left unchanged in done, reports one that failed (deselecting
    // done first); false when the user chose Cancel.
    bool TakeResult(std::size_t entry, const RenameResult& result, std::vector<std::size_t>& done);
    // Runs work(JobProgress&) behind the wait window, the list not painted meanwhile: the work
    // may change the entries it shows. Returns its result.
    template <class Work>
    auto OffWindowThread(Work work);
    // Runs a batch of renames or restores off the window thread behind the wait window, its
    // results taken on the window thread one by one (a failure asks the user there).
    void RunBatch(const std::function<void(const RenameProgress&)>& batch);
    // After a rename or restore: deselects the entries done, shows the new names in sort order.
    void ShowRenamed(const std::vector<std::size_t>& done);
    void RenameByHand(std::size_t entry, const QString& typed);
    // Shows a failed rename or restore; false when the user chose Cancel.
    bool ReportFailure(const RenameResult& result, const QByteArray& path, bool withCancel);
    void OpenFile(const QModelIndex& index);
    void UpdateButtons();
    void SaveFilterTable();

    Settings& settings_;
    std::shared_ptr<RenameJournal> journal_;  // shared with a read under way
    FolderRenamer renamer_;
    ReplacementTable table_;
    QString filterPath_;
    bool filterWritable_ = true;
    FolderTree* tree_;
    QLineEdit* pattern_;
    QMenu* patternMenu_;
    QTableView* list_;
    RenamerListModel* model_;
    QPushButton* rename_;
    QPushButton* restore_;
    QPushButton* delete_;
    QPushButton* filter_;
    bool selectingStart_ = true;  // the tree looks up the folder of the last start
    BackgroundJob loader_;        // reading loadingFolder_
    QByteArray loadingFolder_;
    QByteArray wantedFolder_;    // the folder to show once read
};
using TForm25 = RenamerDialog;

}  // namespace velmora
