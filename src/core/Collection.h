#pragma once

// The open collection: the collection tree, the import buffer, the file it was opened from or
// saved to, and whether it has changed since; the operations New, Open, Save and Import.
// Window matters (dialogs, focus, repainting) stay with the caller; an operation reports what
// the window shows, and the steps of its wait window through a WaitObserver.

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
// adds "..."), shown again for every further step, hidden on every way out.
class WaitObserver {
public:
    virtual ~WaitObserver() = default;
    virtual void ShowWait(Msg title, Msg text) = 0;
    virtual void HideWait() = 0;
};

class Collection {
public:
    // `today` gives the day number written into headers.
    explicit Collection(std::function<int()> today = TodayDayNumber);

    CollectionTree& Tree() { return tree_; }
    const CollectionTree& Tree() const { return tree_; }
    // The second tree that import and the report writer fill; empty between operations.
    CollectionTree& ImportBuffer() { return importBuffer_; }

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

private:
    std::function<int()> today_;
    CollectionTree tree_;
    CollectionTree importBuffer_;
    QString current_;
    bool changed_ = false;
    // The current file as it was when opened or saved here: device, inode, size, modification.
    std::array<std::int64_t, 5> fileStamp_{};
};

// The reopen list after opening or saving `path`: path first, then the old entries that differ
// from it (case ignored), empty ones included, at most five.
QStringList UpdatedReopenList(const QStringList& entries, const QString& path);

}  // namespace velmora
