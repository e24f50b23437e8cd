// Dropping on the main window: folders become volumes, collection files are opened. What a
// dropped path names is looked up off the window thread: it may lie on a share that never answers.
#include "app/CollectionCommands.h"
#include "app/MainWindow.h"
#include "app/VolumeScanCommands.h"
#include "platform/BackgroundJob.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora {
namespace {

enum class DropKind { None, Folder, Collection };

DropKind KindOf(const QString& path) {
    const QFileInfo file(path);
    if (file.isDir()) return DropKind::Folder;
    if (file.isFile() && file.suffix().compare(QStringLiteral("col"), Qt::CaseInsensitive) == 0) {
        return DropKind::Collection;
    }
    return DropKind::None;
}

QStringList LocalPaths(const QMimeData* data) {
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    return paths;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalPaths(event->mimeData());
    event->acceptProposedAction();
    if (!dropJob_) dropJob_ = new BackgroundJob(this);
    dropJob_->Start(
        [paths](JobProgress&) {
            std::vector<std::pair<DropKind, QString>> dropped;
            for (const QString& path : paths) dropped.emplace_back(KindOf(path), path);
            return dropped;
        },
        [this](const std::vector<std::pair<DropKind, QString>>& dropped) {
            for (const auto& [kind, path] : dropped) {
                switch (kind) {
                    case DropKind::Folder: scanCommands_->AddFolder(path); break;
                    case DropKind::Collection: commands_->OpenWithPrompt(path); return;
                    case DropKind::None: break;
                }
            }
        });
}

}  // namespace velmora
