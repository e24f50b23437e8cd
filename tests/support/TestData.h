#pragma once

#include <QString>

namespace velmora::test {

// Absolute path of a file under tests/data.
QString TestDataPath(const QString& relative);

// The checkout's data folder, which a program run from its build tree reads.
QString SourceDataFolder();

}  // namespace velmora::test
