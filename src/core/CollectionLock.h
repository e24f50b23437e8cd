#pragma once

// An advisory lock (flock) on a collection file for the whole read-change-write of a program that
// changes it, so that two such programs running at once never lose each other's work: the second
// waits, then reads what the first saved. Saving puts a new file in the old one's place, so a
// lock won on a file that has been replaced meanwhile is let go and taken on the new file. While
// the file does not exist yet, its folder is locked instead.

#include <QByteArray>
#include <QString>

namespace velmora {

class CollectionLock {
public:
    // Waits until the collection at path is this program's to change.
    explicit CollectionLock(const QString& path);
    // Lets go of the lock.
    ~CollectionLock();
    CollectionLock(const CollectionLock&) = delete;
    CollectionLock& operator=(const CollectionLock&) = delete;

    // False when the file (or its folder) could not be opened to be locked.
    bool Locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace velmora
