// Dropping on the main window: folders become volumes, collection files are opened.
#include "app/CollectionCommands.h"
#include "app/MainWindow.h"
#include "app/VolumeScanCommands.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace velmora {
namespace {

enum class DropKind { None, Folder, Collection };

DropKind KindOf(const QUrl& url) {
    if (!url.isLocalFile()) return DropKind::None;
    const QFileInfo file(url.toLocalFile());
    if (file.isDir()) return DropKind::Folder;
    if (file.isFile() && file.suffix().compare(QStringLiteral("col"), Qt::CaseInsensitive) == 0) {
        return DropKind::Collection;
    }
    return DropKind::None;
}

bool AnyUsable(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return KindOf(url) != DropKind::None; });
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && AnyUsable(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    for (const QUrl& url : urls) {
        switch (KindOf(url)) {
            case DropKind::Folder: scanCommands_->AddFolder(url.toLocalFile()); break;
            case DropKind::Collection: commands_->OpenWithPrompt(url.toLocalFile()); return;
            case DropKind::None: break;
        }
    }
}

}  // namespace velmora
