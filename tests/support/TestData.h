#pragma once

#include <QString>

namespace velmora::test {

// Absolute path of a file under tests/data.
inline QString TestDataPath(const QString& relative) {
    return QStringLiteral(VELMORA_TEST_DATA_DIR "/") + relative;
}

}  // namespace velmora::test
