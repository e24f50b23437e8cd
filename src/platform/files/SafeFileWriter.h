#pragma once

// Replaces a file's content so that no failure loses it: the new content goes to a temporary
// file in the same folder and is flushed to disk; only then does it take the file's place, in
// one rename. Everything happens relative to the folder held open. The new content keeps the
// file's permissions, its owner where allowed, and its extended attributes (ACLs included). The
// previous content can be kept as a backup file beside it. A failure at any step leaves the file
// and its old backup as they were.
//
// The file is never reached through a symbolic link (ELOOP: neither the link nor its target is
// written), a file with more than one hard link is refused (EMLINK: the rename would split them),
// and a read-only one too unless the writer makes read-only files writable (EACCES). Right before
// the rename the file is looked at again: when another program changed it since Open (another
// file, size or modification time, or a file where there was none), nothing is replaced and the
// writer answers kFileChangedMeanwhile (FileErrors.h).
//
// A writer killed at any moment leaves nothing behind for ever: the new content is written to an
// unnamed file (O_TMPFILE) that gets a name only for the instant before the rename. Where the
// file system has no unnamed files the temporary is named from the start. Every named
// temporary is "<file>.velmora-XXXXXX" and locked (flock) by its writer while it lives, so the
// next writer of the file removes those whose writer is gone.

#include "platform/files/FileLocation.h"
#include "platform/files/WriteAccess.h"

#include <QByteArray>

#include <string_view>
#include <sys/stat.h>

namespace velmora {

class SafeFileWriter {
public:
    explicit SafeFileWriter(FileLocation target, IfReadOnly readOnly = IfReadOnly::kRefuse);
    // Removes the temporary file unless the content was committed.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Creates the temporary file; false when the file may not be replaced or the folder does not
    // take the temporary (Error tells why).
    bool Open();
    // False once any write has failed (a full disk, for example); later writes do nothing.
    bool Write(std::string_view bytes);

    enum class Outcome { Failed, Committed, CommittedWithoutBackup };
    // Flushes the content to disk and puts it in the file's place. With a backup name (of a file in
    // the same folder), the previous content of an existing file becomes that file (replacing an
    // older backup); CommittedWithoutBackup tells that this alone went wrong.
    Outcome Commit(const QByteArray& backupName = {});

    // Why the last step failed: an errno value or kFileChangedMeanwhile; 0 when none did.
    int Error() const { return error_; }
    const FileLocation& Target() const { return target_; }

private:
    bool Fail(int error);
    void Discard();
    bool CopyAttributes(const struct stat& existing);
    bool CreateTemporary(mode_t mode);
    bool NameTemporary();
    bool TargetUnchanged() const;
    bool MakeBackupCandidate(QByteArray& candidate) const;

    FileLocation target_;
    IfReadOnly readOnly_;
    int folder_ = -1;  // the descriptor of the target's folder, held by target_
    QByteArray name_;
    bool exists_ = false;
    struct stat before_ {};
    QByteArray temporary_;
    int fd_ = -1;
    int error_ = 0;
};

// Makes bytes the whole content of the file through a SafeFileWriter; 0, or its Error().
int WriteWholeFile(const FileLocation& target, std::string_view bytes, IfReadOnly readOnly = IfReadOnly::kRefuse);

}  // namespace velmora
