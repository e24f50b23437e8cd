#pragma once

#include <QString>

#include <string>

namespace velmora::test {

// Absolute path of a file under tests/data.
QString TestDataPath(const QString& relative);

// The bytes of a file under tests/data; empty when it cannot be read.
std::string TestDataBytes(const QString& relative);

// The checkout's data folder, which a program run from its build tree reads.
QString SourceDataFolder();

}  // namespace velmora::test
