#pragma once

#include "play/PlayerLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace velmora {

// Starts players as ProcessLauncher does, and opens a playlist through the desktop (xdg-open or
// the portal) from the window.
class DesktopLauncher final : public ProcessLauncher {
public:
    bool OpenWithDesktop(const QString& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

}  // namespace velmora
