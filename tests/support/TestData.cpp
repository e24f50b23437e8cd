/*
 * Resolves test data paths and bytes from folders fixed at build time by the VELMORA_TEST_DATA_DIR
 * and VELMORA_SOURCE_DATA_DIR macros.
 */
#include "support/TestData.h"

#include <QFile>

namespace velmora::test {

QString TestDataPath(const QString& relative) {
    return QStringLiteral(VELMORA_TEST_DATA_DIR "/") + relative;
}

std::string TestDataBytes(const QString& relative) {
    QFile file(TestDataPath(relative));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

QString SourceDataFolder() {
    return QStringLiteral(VELMORA_SOURCE_DATA_DIR);
}

}  // namespace velmora::test
