#pragma once

// The user's settings: one member per stored value, named like the value. Families of numbered
// values are arrays whose element 0 holds the lowest number (LastNameText[0] is LastNameText1,
// Property[0] is Property0). The table in Settings.cpp gives every value its default, its type and
// its place in the reading and writing order.

#include <QString>

#include <array>
#include <memory>

class QSettings;

namespace velmora {

struct Settings {
    // Every value at its default. The window's own geometry and font stand in for PanelWidth,
    // Top, Left, Height, Width and WF*: the window sets them before LoadSettings.
    Settings();
    bool operator==(const Settings&) const = default;

    QString LangName;
    QString CurrentCollection;
    int FindArea;
    std::array<QString, 6> LastNameText;  // 1..6
    int NameArea;
    bool NameCase;
    std::array<int, 18> Property;  // 0..17
    std::array<QString, 6> TagText;  // 1..6
    bool AutoOpen;
    bool UseWindowSettings;
    std::array<bool, 20> ReportItems;  // 1..20
    std::array<int, 16> ReportItemsIndex;  // 1..16
    int ReportFormat;
    int ReportScanning;
    QString LastReportFile;
    QString LastOpenDir;
    QString LastSaveDir;
    bool CompareName;
    bool CompareProperty;
    std::array<QString, 5> LastCol;  // 1..5
    QString LastDrive;
    int LastZoom;
    QString FontName;
    int FontSize;
    int FontColor;
    int FontCharSet;
    std::array<bool, 4> FontStyle;  // 1..4
    std::array<int, 2> Stretch;  // 1..2
    bool GridLines;
    bool HotTrack;
    bool Toolbar;
    bool Statusbar;
    int PanelWidth;
    int Top;
    int Left;
    int Height;
    int Width;
    bool ReportSorting;
    int DuplicateArea;
    int ColumnToSorting;
    std::array<bool, 6> TagField;  // 1..6
    bool AutoBackup;
    bool Numeration;
    bool AddDate;
    bool CustomLabel;
    QString LabelText;
    QString WFName;
    int WFSize;
    int WFColor;
    int WFCharSet;
    bool WFBold;
    bool WFItalic;
    bool WFUnderline;
    bool WFStrikeOut;
    QString PlayListSaveDir;
    QString LastAddDir;
    bool AddSize;
    bool ValidFiles;
    bool CompareTag;
    std::array<int, 13> InfoCol;  // 0..12
    bool FileExtensions;
    bool ItemNumeration;
    bool FullPath;
    bool ReportSummary;
    int AppState;
    QString LastMacro;
    bool GuessedEncoder;
    int PreferTag;
    QString LastEditDir;
    bool ColumnAutoSize;
    QString EnqueueCommand;  // program and arguments that append a playlist to a player's queue
    QString TagCodePage;     // iconv name of the code page of 8-bit tag texts
    bool UpdateMounted;      // a catalogued volume whose drive is mounted is updated without asking
    bool Fingerprint;        // scans take audio fingerprints
    bool CompareAudio;       // the duplicate finder compares what files sound like
    int AudioThreshold;      // percent of similarity from which files sound the same
    QString PlayCommand;     // program and arguments that play a playlist; empty: the desktop's player
};

// Walks every stored value in the table's order with its name ("LastCol3"), its member and its
// default.
class SettingVisitor {
public:
    virtual ~SettingVisitor() = default;
    virtual void Visit(const QString& name, QString& value, const QString& defaultValue) = 0;
    virtual void Visit(const QString& name, int& value, int defaultValue) = 0;
    virtual void Visit(const QString& name, bool& value, bool defaultValue) = 0;
};
void ForEachSetting(Settings& settings, SettingVisitor& visitor);

// The user's settings file, ~/.config/Velmora/Velmora.ini.
std::unique_ptr<QSettings> OpenUserSettings();

// Reads the values in the table's order into settings. Reading stops at the first integer or
// boolean that is missing or does not parse; it and every later value keep what settings held.
// A missing string reads as empty and does not stop. An empty store changes nothing.
void LoadSettings(const QSettings& store, Settings& settings);
// Writes every value in the table's order; false when the store could not be written.
bool SaveSettings(QSettings& store, const Settings& settings);

// LastOpenDir, LastSaveDir, PlayListSaveDir and LastAddDir, when empty, become the home folder.
void FillEmptyFolders(Settings& settings);

}  // namespace velmora
