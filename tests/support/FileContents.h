#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace velmora::test {

// A file's bytes; "(missing)" when it cannot be read, which a comparison shows plainly.
inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

}  // namespace velmora::test
