#pragma once

// The rename journal: every rename the file renamer makes is recorded, written and flushed to
// disk before the file is renamed, so that renames can be undone after the window has closed,
// the next day or after a crash. The journal lives in the user's data folder, one record a line:
//
//   R <id> <inode> <folder> <old name> <new name>    before the rename
//   D <id>  or  F <id>                               after it: done or failed
//
// fields separated by tabs, the folder and the names escaped as the catalogue escapes names,
// so names that are not UTF-8 keep their bytes. An id is the batch's id, ".", and the rename's
// number in it. A batch of renames writes all its R records and flushes them once, renames, then
// writes and flushes its outcomes once. A rename whose outcome was never recorded (the program
// died in between) counts as done when the disk shows it: the file's next record, in a later
// batch, finds it at the new name, or, without one, the new name holds the file now.
//
// Appends hold the journal locked (flock) and always begin on a line of their own, so writers in
// several processes never cut each other's records. Reading a folder's records compacts the
// journal when much of it has become useless: the folder's records are written again as one
// record per file that still carries a recorded name, and the rest of them are dropped.

#include "platform/files/FolderHandle.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace velmora {

QString DefaultRenameJournalPath();

// A rename of one file in a folder, with the file's inode as found at oldName right before.
struct JournalRename {
    QByteArray oldName, newName;
    ino_t inode = 0;
};

enum class JournalState { kRead, kMissing, kUnreadable };

// What the journal knows of one folder.
struct FolderJournal {
    JournalState state = JournalState::kMissing;
    int error = 0;  // the errno value of an unreadable journal
    // For each file of the folder that now carries a name given by recorded renames: its name
    // now and the name it had before the first of them.
    std::map<QByteArray, QByteArray> initialNames;
    // Files renamed by recorded renames that no longer carry the name given (renamed, moved,
    // deleted or replaced since by other means).
    std::size_t renamedSince = 0;
};

class RenameJournal {
public:
    explicit RenameJournal(QString path = DefaultRenameJournalPath());
    ~RenameJournal();
    RenameJournal(const RenameJournal&) = delete;
    RenameJournal& operator=(const RenameJournal&) = delete;

    const QString& Path() const { return path_; }

    // Records the renames of files in folder, then renames each in order without replacing any
    // file, in the folder as opened. made hears each outcome right after its rename (0, else an
    // errno value: EEXIST for an existing target); when it answers false, the renames after it
    // are not made. 0, or the errno value of a journal that cannot be written: then no file is
    // renamed and made hears nothing.
    int RenameAll(const QByteArray& folder, const FolderHandle& opened, const std::vector<JournalRename>& renames,
                  const std::function<bool(std::size_t index, int error)>& made);

    // The folder's records, checked against the disk (a file counts only while the recorded
    // file is at the recorded name), compacting the journal when that drops much. It may run on
    // another thread than RenameAll.
    FolderJournal Read(const QByteArray& folder);

    // Another path of the folder under which renames of files now in it were recorded (the
    // folder was renamed, moved or mounted elsewhere since); empty when there is none.
    QByteArray RecordedElsewhere(const QByteArray& folder) const;

private:
    // Appends the records and flushes them; 0, else an errno value (the journal is then cut
    // back to its length before).
    int Append(std::string_view records);
    // Opens the journal for appending, locked, reopening it when it was replaced meanwhile.
    int OpenLocked();

    QString path_;
    int fd_ = -1;
};

}  // namespace velmora
