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
    if (!QFileInfo(path).isFile()) {
        ShowErrorMessage(MessageText(Msg::CannotOpenFile) + QStringLiteral(": ") + path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString ManualPath() { return ReadOnlyDataFolder() + QStringLiteral("/manual.html"); }
QString HistoryPath() { return ReadOnlyDataFolder() + QStringLiteral("/history.txt"); }
QString LicensePath() { return ReadOnlyDataFolder() + QStringLiteral("/license.txt"); }

void OpenHomepage() { QDesktopServices::openUrl(HomepageUrl()); }
void OpenFeedbackMail() { QDesktopServices::openUrl(FeedbackMailUrl()); }

}  // namespace velmora
