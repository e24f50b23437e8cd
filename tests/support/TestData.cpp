#include "support/TestData.h"

namespace velmora::test {

QString TestDataPath(const QString& relative) {
    return QStringLiteral(VELMORA_TEST_DATA_DIR "/") + relative;
}

QString SourceDataFolder() {
    return QStringLiteral(VELMORA_SOURCE_DATA_DIR);
}

}  // namespace velmora::test
