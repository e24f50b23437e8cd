#pragma once

// Replaces a file's content so that no failure loses it: the new content goes to a temporary
// file in the same folder and is flushed to disk; only then does it take the file's place, in
// one rename. The new content keeps the file's permissions and, where allowed, its owner. The
// previous content can be kept as a backup file. A failure at any step leaves the file and its
// old backup as they were.
//
// A writer killed at any moment leaves nothing behind for ever: the new content is written to an
// unnamed file (O_TMPFILE) that gets a name only for the instant before the rename. Where the
// file system has no unnamed files the temporary is named from the start. Every named
// temporary is "<file>.velmora-XXXXXX" and locked (flock) by its writer while it lives, so the
// next writer of the file removes those whose writer is gone.

#include <QByteArray>
#include <QString>

#include <string_view>
#include <sys/types.h>

namespace velmora {

class SafeFileWriter {
public:
    // The file to replace; a symbolic link is followed, so its target gets the new content.
    explicit SafeFileWriter(const QString& path);
    // The same for a path in the file system's own bytes (names that are not UTF-8 included).
    explicit SafeFileWriter(const QByteArray& nativePath);
    // Removes the temporary file unless the content was committed.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Creates the temporary file; false when the folder does not take it or the file exists and
    // cannot be written.
    bool Open();
    // False once any write has failed (a full disk, for example); later writes do nothing.
    bool Write(std::string_view bytes);

    enum class Outcome { Failed, Committed, CommittedWithoutBackup };
    // Flushes the content to disk and puts it in the file's place. With a backup path, the
    // previous content of an existing file becomes that file (replacing an older backup);
    // CommittedWithoutBackup tells that this alone went wrong.
    Outcome Commit(const QString& backupPath = {});

private:
    void Discard();
    bool CreateTemporary(mode_t mode);
    bool NameTemporary();
    bool MakeBackupCandidate(QByteArray& candidate) const;

    QByteArray path_;
    QByteArray target_;
    QByteArray temporary_;
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace velmora
