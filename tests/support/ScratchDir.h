#pragma once

// A temporary folder for the files a test writes, removed with the object.

#include "support/MpegStream.h"

#include <QTemporaryDir>

#include <string_view>

namespace velmora::test {

class ScratchDir {
public:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Writes the bytes into the named file, replacing it; its path.
    QString Write(const QString& name, std::string_view bytes) const {
        const QString path = Path(name);
        WriteBytes(path, Bytes(bytes.begin(), bytes.end()));
        return path;
    }

private:
    QTemporaryDir dir_;
};

}  // namespace velmora::test
