#pragma once

// The open collection: the collection tree, the file it was opened from or saved to, and whether
// it has changed since; the operations New, Open, Save and Import. Window matters (dialogs,
// focus, repainting) stay with the caller; an operation reports what the window shows, and the
// steps of its wait window through a WaitObserver.
//
// Open, Save and Import also come in halves, so that their file work can run on a worker while
// the window thread goes on showing the collection: a Read or Write half that touches nothing the
// window thread changes, and a Take half on the collection's own thread.

#include "core/CollectionTree.h"
#include "core/MessageIds.h"
#include "platform/DayNumber.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace velmora {

// The outcome of an operation: whether it succeeded, and the message to show (number and the
// path it names). A message with success is an error met on the way that did not stop it.
struct CollectionResult {
    bool ok = true;
    std::optional<Msg> message;
    QString path;
    int error = 0;  // why the file could not be written, when known (FileErrorText)

    // Message text + ": " + path, and the reason in brackets when there is one.
    QString MessageLine() const;
};

// The wait window of an operation: shown with a title and a step text (messages; the window
// adds "..."), shown again for every further step, hidden on every way out. The halves of an
// operation only show steps; hiding is the caller's.
class WaitObserver {
public:
    virtual ~WaitObserver() = default;
    virtual void ShowWait(Msg title, Msg text) = 0;
    virtual void HideWait() = 0;
};

// What tells one state of a file from another: device, inode, size, modification; all zero for
// a file that is not there.
using FileStamp = std::array<std::int64_t, 5>;

// A collection file read for Open, not yet taken.
struct OpenedFile {
    CollectionResult result;
    CollectionTree tree;
    QString file;  // absolute
    FileStamp stamp{};
};

// A collection or legacy file read for Import, not yet taken.
struct ImportedFile {
    CollectionResult result;
    CollectionTree buffer;
};

// The outcome of writing a collection file for Save.
struct SavedFile {
    CollectionResult result;
    QString file;  // absolute
    FileStamp stamp{};
};

class Collection {
public:
    // `today` gives the day number written into headers.
    explicit Collection(std::function<int()> today = TodayDayNumber);

    CollectionTree& Tree() { return tree_; }
    const CollectionTree& Tree() const { return tree_; }

    // Called before the collection itself changes its tree (New, taking an opened or imported
    // file, a save's header): whoever reads the tree on another thread stops there.
    void SetBeforeChange(std::function<void()> hook) { beforeChange_ = std::move(hook); }
    // Calls that hook. A change of the tree through Tree() that no input started (input stops
    // those readers already) calls it first.
    void BeforeChange() const {
        if (beforeChange_) beforeChange_();
    }

    // Full path of the file last opened or saved; empty for a new collection.
    const QString& CurrentCollection() const { return current_; }
    // True while the collection differs from its file. Every change of the tree must set it.
    bool CollectionChanged() const { return changed_; }
    void SetCollectionChanged() { changed_ = true; }
    // The day number that changes of the collection write into its header.
    int Today() const { return today_(); }
    // "Velmora", or "Velmora - " + the current collection after an open or a save.
    QString WindowTitle() const;
    // True when the current collection's file has been changed or replaced on disk since it was
    // opened or saved here (another program saved it); false when there is no such file.
    bool FileChangedOnDisk() const;

    // An empty collection: only the header, dated today.
    void New();
    // Failure: message 48, the collection unchanged. A line too deep stops the reading: success
    // with message 94, the nodes read until then form the collection.
    CollectionResult Open(const QString& path, WaitObserver* wait = nullptr);
    // Writes the whole collection, its header recomputed; the file is replaced only once the new
    // content is complete on disk. With autoBackup, the previous file becomes path + "~".
    // Failure: message 77, the file and its backup unchanged, the collection still changed.
    // A backup that cannot be made: success with message 77 and the backup's path.
    CollectionResult Save(const QString& path, bool autoBackup, WaitObserver* wait = nullptr);
    // Adds the volumes of a collection file, or of a legacy file (extension "vlm"), after the
    // existing ones and their totals to the header. Failure: message 150, nothing changed. A
    // line too deep stops the reading: success with message 94, the nodes read until then added.
    CollectionResult Import(const QString& path, WaitObserver* wait = nullptr);

    // Open's halves: steps Read data and Build collection, then Refresh window. Reading leaves
    // the collection as it is: it changes only when the file could be read.
    static OpenedFile ReadForOpen(const QString& path, WaitObserver* wait = nullptr);
    CollectionResult TakeOpened(OpenedFile opened, WaitObserver* wait = nullptr);
    // Save's halves: the header recomputed, the file written from the tree, which must not
    // change meanwhile (step Please wait once the file could be created), and the outcome taken.
    void PrepareSave();
    static SavedFile WriteForSave(const CollectionTree& tree, const QString& path, bool autoBackup,
                                  WaitObserver* wait = nullptr);
    CollectionResult TakeSaved(SavedFile saved);
    // Import's halves: steps Load data (and Convert data), then Copy data to Refresh window.
    static ImportedFile ReadForImport(const QString& path, WaitObserver* wait = nullptr);
    CollectionResult TakeImported(ImportedFile imported, WaitObserver* wait = nullptr);

private:
    std::function<int()> today_;
    std::function<void()> beforeChange_;
    CollectionTree tree_;
    QString current_;
    bool changed_ = false;
    // The current file as it was when opened or saved here.
    FileStamp fileStamp_{};
};

// The reopen list after opening or saving `path`: path first, then the old entries that differ
// from it (case ignored), empty ones included, at most five.
QStringList UpdatedReopenList(const QStringList& entries, const QString& path);

}  // namespace velmora
