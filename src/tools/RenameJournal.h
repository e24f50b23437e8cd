#pragma once

// The rename journal: every rename the file renamer makes is recorded, written and flushed to
// disk before the file is renamed, so that renames can be undone after the window has closed,
// the next day or after a crash. The journal lives in the user's data folder, one record a line:
//
//   R <id> <inode> <folder> <old name> <new name>    before the rename
//   D <id>  or  F <id>                               after it: done or failed
//
// fields separated by tabs, the folder and the names escaped as the catalogue escapes names,
// so names that are not UTF-8 keep their bytes. A batch of renames writes all its R records and
// flushes them once, renames, then writes and flushes its outcomes once. A rename whose outcome
// was never recorded (the program died in between) counts as done when the disk shows it: the
// new name holds the recorded file, or a later record renames that file away from the new name.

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

class RenameJournal {
public:
    explicit RenameJournal(QString path = DefaultRenameJournalPath());
    ~RenameJournal();
    RenameJournal(const RenameJournal&) = delete;
    RenameJournal& operator=(const RenameJournal&) = delete;

    // Records the renames of files in folder, then renames each in order without replacing any
    // file, in the folder as opened. made hears each outcome right after its rename (0, else an
    // errno value: EEXIST for an existing target); when it answers false, the renames after it
    // are not made. 0, or the errno value of a journal that cannot be written: then no file is
    // renamed and made hears nothing.
    int RenameAll(const QByteArray& folder, const FolderHandle& opened, const std::vector<JournalRename>& renames,
                  const std::function<bool(std::size_t index, int error)>& made);

    // For each file of the folder that now carries a name given by recorded renames: its name
    // now and the name it had before the first of them. Files renamed or replaced since by other
    // means are left out (the recorded file must still be at the name).
    std::map<QByteArray, QByteArray> InitialNames(const QByteArray& folder) const;

private:
    // Appends the records and flushes them; 0, else an errno value (the journal is then cut
    // back to its length before).
    int Append(std::string_view records);

    QString path_;
    int fd_ = -1;
    unsigned serial_ = 0;
    bool torn_ = false;  // a failed append may have left half a line
};

}  // namespace velmora
