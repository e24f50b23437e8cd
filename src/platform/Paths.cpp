/*
 * Locates the program's folders. The read-only data folder is chosen once: share/velmora beside
 * the resolved executable first, then the source-tree folder set at build time, then the install
 * folder set at build time. The user data and cache folders come from QStandardPaths.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {
namespace {

const QString kLanguageFolderName = QStringLiteral("Language");

// The data folder beside an installed executable (<prefix>/bin/../share/velmora), so that an
// installation moved to another prefix still finds its files.
QString DataFolderBesideExecutable() {
    // The /proc/self/exe link gives the real path of the running executable, so symbolic links to
    // it do not matter; it is empty if the link cannot be read.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (executable.isEmpty()) return {};
    // canonicalPath is empty when the folder does not exist, so the next choice is tried.
    return QDir(QFileInfo(executable).absolutePath() + QStringLiteral("/../share/velmora"))
        .canonicalPath();
}

}  // namespace

QString ReadOnlyDataFolder() {
    static const QString folder = [] {
        if (const QString installed = DataFolderBesideExecutable(); !installed.isEmpty()) {
            return installed;
        }
        if (QFileInfo(QStringLiteral(VELMORA_SOURCE_DATA_DIR)).isDir()) {
            return QStringLiteral(VELMORA_SOURCE_DATA_DIR);
        }
        return QStringLiteral(VELMORA_INSTALL_DATA_DIR);
    }();
    return folder;
}

QString UserDataFolder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velmora");
    // Runs on every call; mkpath also succeeds when the folder already exists.
    QDir().mkpath(folder);
    return folder;
}

QString UserCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Velmora");
}

QString HomeFolder() { return QDir::homePath(); }

QStringList LanguageFolders() {
    // The user's folder comes first, so its language packs are searched before the installed ones.
    return {UserDataFolder() + u'/' + kLanguageFolderName,
            ReadOnlyDataFolder() + u'/' + kLanguageFolderName};
}

}  // namespace velmora
