#include "app/Documentation.h"

#include "core/Messages.h"
#include "core/ProgramLinks.h"
#include "platform/Paths.h"
#include "widgets/MessageWindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace velmora {

void OpenDocument(const QString& path) {
    // A missing file, or no program to open it with: either way the user learns which file.
    if (!QFileInfo(path).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        ShowErrorMessage(MessageText(Msg::CannotOpenFile) + QStringLiteral(": ") + path);
    }
}

QString ManualPath() { return ReadOnlyDataFolder() + QStringLiteral("/manual.html"); }
QString HistoryPath() { return ReadOnlyDataFolder() + QStringLiteral("/history.txt"); }
QString LicensePath() { return ReadOnlyDataFolder() + QStringLiteral("/license.txt"); }

void OpenHomepage() { QDesktopServices::openUrl(HomepageUrl()); }
void OpenFeedbackMail() { QDesktopServices::openUrl(FeedbackMailUrl()); }

}  // namespace velmora
