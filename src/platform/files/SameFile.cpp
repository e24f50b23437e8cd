/*
 * Compares two paths by following links with stat and matching device and inode; any failed stat
 * gives false.
 */
#include "platform/files/SameFile.h"

#include <QFile>

namespace velmora {

bool IsSameFile(const QString& first, const QString& second) {
    struct stat a {}, b {};
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 && ::stat(QFile::encodeName(second).constData(), &b) == 0 &&
           IsSameFile(a, b);
}

}  // namespace velmora
