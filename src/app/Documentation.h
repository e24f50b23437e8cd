#pragma once

#include <QString>

namespace velmora {

// Opens a file with the program the desktop associates with it; a missing file shows message 48
// "Can not open the file" with its path.
void OpenDocument(const QString& path);

// The documentation files in the program's data folder.
QString ManualPath();
QString HistoryPath();
QString LicensePath();

void OpenHomepage();
void OpenFeedbackMail();

}  // namespace velmora
