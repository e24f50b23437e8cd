#pragma once

// The rename journal: every rename the file renamer makes is recorded, written and flushed to
// disk before the file is renamed, so that renames can be undone after the window has closed,
// the next day or after a crash. The journal lives in the user's data folder, one record a line:
//
//   R <id> <inode> <folder> <old name> <new name>    before the rename
//   D <id>  or  F <id>                               after it: done or failed
//
// fields separated by tabs, the folder and the names escaped as the catalogue escapes names,
// so names that are not UTF-8 keep their bytes. A rename whose outcome was never recorded (the
// program died in between) counts as done when the new name holds the recorded file.

#include <QByteArray>
#include <QString>

#include <map>

namespace velmora {

QString DefaultRenameJournalPath();

class RenameJournal {
public:
    explicit RenameJournal(QString path = DefaultRenameJournalPath());
    ~RenameJournal();
    RenameJournal(const RenameJournal&) = delete;
    RenameJournal& operator=(const RenameJournal&) = delete;

    // Records and renames folder/oldName to folder/newName without replacing any file; 0 when
    // renamed, else an errno value (EEXIST for an existing target; an error of the journal
    // itself leaves the file as it is).
    int Rename(const QByteArray& folder, const QByteArray& oldName, const QByteArray& newName);

    // For each file of the folder that now carries a name given by recorded renames: its name
    // now and the name it had before the first of them. Files renamed or replaced since by other
    // means are left out (the recorded file must still be at the name).
    std::map<QByteArray, QByteArray> InitialNames(const QByteArray& folder) const;

private:
    bool Append(const QByteArray& record);

    QString path_;
    int fd_ = -1;
    unsigned serial_ = 0;
};

}  // namespace velmora
