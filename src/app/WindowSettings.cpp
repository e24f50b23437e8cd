/*
 * Moves the main window's bounds, pane width, view options and browser font between the window and
 * the Settings record. SetWindowDefaults fills Settings from the window before loading,
 * ApplyWindowSettings puts loaded values onto the actions, geometry, splitter and font, and
 * RecordWindowSettings reads them back for saving. Every rectangle applied passes through
 * FittedWindowBounds, so it lies inside a screen's available area with room for the frame. Colors
 * are stored as integers with red in the low byte.
 */
#include "app/WindowSettings.h"

#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "platform/Settings.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>

#include <cstdlib>

namespace velmora {
namespace {

// The font name that stands for the desktop's default font.
const QString kDesktopFontName = QStringLiteral("MS Sans Serif");

// 0x00BBGGRR
QColor ColorFromSetting(int value) { return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff); }
// The inverse of ColorFromSetting, dropping alpha: red 0x12, green 0x34, blue 0x56 gives 0x563412.
int SettingFromColor(const QColor& color) { return color.red() | color.green() << 8 | color.blue() << 16; }

QFont FontFromSettings(const Settings& s) {
    QFont font = QApplication::font();
    // An empty name or the desktop name keeps the application font's family, and a size of 0 or
    // less keeps its size; the four style flags are always set.
    if (s.WFName != kDesktopFontName && !s.WFName.isEmpty()) font.setFamily(s.WFName);
    if (s.WFSize > 0) font.setPointSize(s.WFSize);
    font.setBold(s.WFBold);
    font.setItalic(s.WFItalic);
    font.setUnderline(s.WFUnderline);
    font.setStrikeOut(s.WFStrikeOut);
    return font;
}

// The room a window manager's frame takes: a title bar above, a thin border elsewhere.
QMargins FrameAllowance(const QWidget& window) {
    // The frame width serves the left, right and bottom sides, and the title bar is added above: a
    // border of 4 and a title of 22 give margins (4, 26, 4, 4).
    const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QMargins(border, title + border, border, border);
}

// The available area of the screen that shows most of the bounds, else of the primary screen.
QRect AvailableArea(const QRect& bounds) {
    const QScreen* screen = QGuiApplication::screenAt(bounds.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all, the bounds themselves serve as the area.
    return screen ? screen->availableGeometry() : bounds;
}

QRect FirstBounds(const MainWindow& window) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen, the area is the window's own size at the origin.
    const QRect available = primary ? primary->availableGeometry() : QRect(QPoint(), window.size());
    return CentredWindowBounds(window.size(), available, FrameAllowance(window));
}

}  // namespace

QRect FittedWindowBounds(QRect bounds, const QRect& available, const QMargins& frame) {
    // Take an available area of (0, 0, 1920×1080) and a frame of (4, 26, 4, 4): the room spans x
    // 4..1915 and y 26..1075. Bounds of (1500, 900, 800×600) keep their size and are moved
    // right-edge-first to left 1116, then bottom-first to top 476.
    const QRect room = available.marginsRemoved(frame);
    bounds.setWidth(qMin(bounds.width(), room.width()));
    bounds.setHeight(qMin(bounds.height(), room.height()));
    if (bounds.right() > room.right()) bounds.moveRight(room.right());
    if (bounds.bottom() > room.bottom()) bounds.moveBottom(room.bottom());
    if (bounds.left() < room.left()) bounds.moveLeft(room.left());
    if (bounds.top() < room.top()) bounds.moveTop(room.top());
    return bounds;
}

QRect CentredWindowBounds(const QSize& size, const QRect& available, const QMargins& frame) {
    QRect bounds(QPoint(), size);
    // Centres the client area on the room left after the frame, then fits it as a safeguard.
    bounds.moveCenter(available.marginsRemoved(frame).center());
    return FittedWindowBounds(bounds, available, frame);
}

void SetWindowDefaults(const MainWindow& window, Settings& settings) {
    // The default pane takes a third of the window's width.
    settings.PanelWidth = window.width() / 3;
    const QRect bounds = FirstBounds(window);
    settings.Top = bounds.top();
    settings.Left = bounds.left();
    settings.Height = bounds.height();
    settings.Width = bounds.width();
    const QFont font = window.FileList()->font();
    settings.WFName = font.family();
    settings.WFSize = font.pointSize();
    settings.WFColor = SettingFromColor(window.FileList()->palette().color(QPalette::Text));
}

void ApplyWindowSettings(MainWindow& window, const Settings& settings) {
    MainActions& a = window.Actions();
    a.GridLines1->setChecked(settings.GridLines);
    a.HotTrack1->setChecked(settings.HotTrack);
    a.FileExtensions1->setChecked(settings.FileExtensions);
    a.FullPath1->setChecked(settings.FullPath);
    a.ToolBar1->setChecked(settings.Toolbar);
    a.StatusBar1->setChecked(settings.Statusbar);
    if (settings.UseWindowSettings) {
        const QRect saved(settings.Left, std::abs(settings.Top), settings.Width, settings.Height);
        // Fitted to the screen under the saved rectangle's centre, so bounds saved on a screen no
        // longer present end up on the primary screen.
        window.setGeometry(FittedWindowBounds(saved, AvailableArea(saved), FrameAllowance(window)));
    } else {
        window.setGeometry(FirstBounds(window));
    }
    // The pane is never narrower than the view tree's minimum, and the other side keeps at least 1
    // pixel: a splitter of 900 and a pane of 300 give {300, 600}.
    const int panelWidth = qMax(settings.PanelWidth, window.ViewTree()->minimumWidth());
    window.Splitter()->setSizes({panelWidth, qMax(1, window.Splitter()->width() - panelWidth)});
    window.SetBrowserFont(FontFromSettings(settings), ColorFromSetting(settings.WFColor));
}

void RecordWindowSettings(const MainWindow& window, Settings& settings) {
    // normalGeometry keeps the restored bounds, so a maximized window does not save its maximized
    // size.
    settings.AppState = window.isMaximized() ? 1 : 0;
    const QRect bounds = window.normalGeometry();
    settings.Top = bounds.top();
    settings.Left = bounds.left();
    settings.Height = bounds.height();
    settings.Width = bounds.width();
    // If the splitter reports no sizes, the previous PanelWidth is kept.
    settings.PanelWidth = window.Splitter()->sizes().value(0, settings.PanelWidth);

    const MainActions& a = window.Actions();
    settings.GridLines = a.GridLines1->isChecked();
    settings.HotTrack = a.HotTrack1->isChecked();
    settings.FileExtensions = a.FileExtensions1->isChecked();
    settings.FullPath = a.FullPath1->isChecked();
    settings.Toolbar = a.ToolBar1->isChecked();
    settings.Statusbar = a.StatusBar1->isChecked();

    // Only the file list's font and text color are recorded.
    const QFont font = window.FileList()->font();
    settings.WFName = font.family();
    settings.WFSize = font.pointSize();
    settings.WFColor = SettingFromColor(window.FileList()->palette().color(QPalette::Text));
    settings.WFBold = font.bold();
    settings.WFItalic = font.italic();
    settings.WFUnderline = font.underline();
    settings.WFStrikeOut = font.strikeOut();
}

}  // namespace velmora
