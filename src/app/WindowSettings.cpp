#include "app/WindowSettings.h"

#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "platform/Settings.h"

#include <QAction>
#include <QApplication>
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
int SettingFromColor(const QColor& color) { return color.red() | color.green() << 8 | color.blue() << 16; }

QFont FontFromSettings(const Settings& s) {
    QFont font = QApplication::font();
    if (s.WFName != kDesktopFontName && !s.WFName.isEmpty()) font.setFamily(s.WFName);
    if (s.WFSize > 0) font.setPointSize(s.WFSize);
    font.setBold(s.WFBold);
    font.setItalic(s.WFItalic);
    font.setUnderline(s.WFUnderline);
    font.setStrikeOut(s.WFStrikeOut);
    return font;
}

}  // namespace

void SetWindowDefaults(const MainWindow& window, Settings& settings) {
    settings.PanelWidth = window.width() / 3;
    const QRect bounds = window.normalGeometry();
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
        window.setGeometry(settings.Left, std::abs(settings.Top), settings.Width, settings.Height);
    }
    const int panelWidth = qMax(settings.PanelWidth, window.ViewTree()->minimumWidth());
    window.Splitter()->setSizes({panelWidth, qMax(1, window.Splitter()->width() - panelWidth)});
    window.SetBrowserFont(FontFromSettings(settings), ColorFromSetting(settings.WFColor));
}

void RecordWindowSettings(const MainWindow& window, Settings& settings) {
    settings.AppState = window.isMaximized() ? 1 : 0;
    const QRect bounds = window.normalGeometry();
    settings.Top = bounds.top();
    settings.Left = bounds.left();
    settings.Height = bounds.height();
    settings.Width = bounds.width();
    settings.PanelWidth = window.Splitter()->sizes().value(0, settings.PanelWidth);

    const MainActions& a = window.Actions();
    settings.GridLines = a.GridLines1->isChecked();
    settings.HotTrack = a.HotTrack1->isChecked();
    settings.FileExtensions = a.FileExtensions1->isChecked();
    settings.FullPath = a.FullPath1->isChecked();
    settings.Toolbar = a.ToolBar1->isChecked();
    settings.Statusbar = a.StatusBar1->isChecked();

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
