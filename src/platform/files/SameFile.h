#pragma once

// Whether two names or two statuses are of one file: an output that would be written over an
// input it is made from, a name given to another file since it was looked at.

#include <QString>

#include <sys/stat.h>

namespace velmora {

// True when both statuses are of one file (hard links alike).
inline bool IsSameFile(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// True when both paths name one existing file (links followed, hard links found alike).
bool IsSameFile(const QString& first, const QString& second);

}  // namespace velmora
