#pragma once

#include <QMargins>
#include <QRect>

namespace velmora {

class MainWindow;
struct Settings;

// The main window's share of the settings: the view options, the pane width, the normal bounds,
// the maximized state and the font of the view tree and the file list.

// Puts the window's own geometry and font into the settings as their defaults, before loading.
void SetWindowDefaults(const MainWindow& window, Settings& settings);
// Applies the loaded values; the bounds only when UseWindowSettings is on.
void ApplyWindowSettings(MainWindow& window, const Settings& settings);
// Records the window's state for saving: AppState, the normal bounds, the pane width, the
// view options and the font.
void RecordWindowSettings(const MainWindow& window, Settings& settings);

// Window bounds (the client area) within a screen's available area, leaving room for the frame
// the window manager puts around them: the size cut down to what fits, then moved inside.
QRect FittedWindowBounds(QRect bounds, const QRect& available, const QMargins& frame);
// Bounds of that size centred in the available area, fitted as above.
QRect CentredWindowBounds(const QSize& size, const QRect& available, const QMargins& frame);

}  // namespace velmora
