/*
 * Keeps the user's settings as one table, ForEachSetting, that hands every value's name, member
 * and default to a SettingVisitor. The constructor, LoadSettings and SaveSettings differ only in
 * the visitor they pass: DefaultWriter copies each default into its member, StoreReader copies
 * stored values in until the first integer or boolean that fails to parse, and StoreWriter writes
 * every member back. Because all three walk the same list, the order of the Visit calls is also
 * the order in which reading a broken store stops.
 */
#include "platform/Settings.h"

#include "platform/Paths.h"

#include <QSettings>

#include <optional>

namespace velmora {
namespace {

// Builds a stored name from a family and a number, e.g. "LastCol" and 3 give "LastCol3".
QString Numbered(const char* family, int number) {
    return QLatin1String(family) + QString::number(number);
}

// A numbered family whose members share one default.
template <class T, std::size_t N, class D>
void VisitFamily(SettingVisitor& visitor, const char* family, int firstNumber,
                 std::array<T, N>& values, const D& defaultValue) {
    for (std::size_t i = 0; i < N; ++i) {
        // Element i gets number firstNumber + i, so a family starting at 1 stores values[0] as
        // family1. The default is converted to T for each member, which lets an empty QString or a
        // literal like 100 serve a whole array.
        visitor.Visit(Numbered(family, firstNumber + int(i)), values[i], T(defaultValue));
    }
}

// A numbered family with one default per member.
template <class T, std::size_t N>
void VisitFamily(SettingVisitor& visitor, const char* family, int firstNumber,
                 std::array<T, N>& values, const std::array<T, N>& defaults) {
    for (std::size_t i = 0; i < N; ++i) {
        // defaults[i] belongs to the member numbered firstNumber + i, so the default array must
        // list them in the order of the stored numbers.
        visitor.Visit(Numbered(family, firstNumber + int(i)), values[i], defaults[i]);
    }
}

// Ignores names and only sets each member to its default; this is how a fresh Settings gets its
// values.
class DefaultWriter final : public SettingVisitor {
public:
    void Visit(const QString&, QString& value, const QString& defaultValue) override { value = defaultValue; }
    void Visit(const QString&, int& value, int defaultValue) override { value = defaultValue; }
    void Visit(const QString&, bool& value, bool defaultValue) override { value = defaultValue; }
};

std::optional<int> ParseInteger(const QVariant& stored) {
    bool ok = false;
    // Goes through the stored text, so a value written as an int and one read back from the INI
    // file as a string both parse. Text that is not a whole number in int range gives nullopt.
    const int value = stored.toString().toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Written as "true" or "false"; a number (0 false, anything else true) is read as well.
std::optional<bool> ParseBoolean(const QVariant& stored) {
    const QString text = stored.toString();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    // Tried after the words, so "1" is true and "0" false, while "yes" or an empty value gives
    // nullopt.
    if (const std::optional<int> number = ParseInteger(stored)) return *number != 0;
    return std::nullopt;
}

class StoreReader final : public SettingVisitor {
public:
    explicit StoreReader(const QSettings& store) : store_(store) {}

    // A string never stops reading, and a missing one becomes empty. Once an earlier integer or
    // boolean has failed, later strings are left alone as well.
    void Visit(const QString& name, QString& value, const QString&) override {
        if (!stopped_) value = store_.value(name).toString();
    }
    void Visit(const QString& name, int& value, int) override { Read(name, value, &ParseInteger); }
    void Visit(const QString& name, bool& value, bool) override { Read(name, value, &ParseBoolean); }

private:
    template <class T>
    void Read(const QString& name, T& value, std::optional<T> (*parse)(const QVariant&)) {
        if (stopped_) return;
        const std::optional<T> parsed = parse(store_.value(name));
        if (parsed) {
            value = *parsed;
        } else {
            // The flag is never cleared for this reader, so one bad or missing number ends the
            // read; reading again needs a new StoreReader.
            stopped_ = true;
        }
    }

    const QSettings& store_;
    bool stopped_ = false;
};

class StoreWriter final : public SettingVisitor {
public:
    explicit StoreWriter(QSettings& store) : store_(store) {}

    // The default is ignored: every value is written, even one equal to its default.
    void Visit(const QString& name, QString& value, const QString&) override { store_.setValue(name, value); }
    void Visit(const QString& name, int& value, int) override { store_.setValue(name, value); }
    void Visit(const QString& name, bool& value, bool) override { store_.setValue(name, value); }

private:
    QSettings& store_;
};

}  // namespace

// The settings table: reading order, names, types (by the member's type) and defaults.
void ForEachSetting(Settings& s, SettingVisitor& v) {
    // One empty string serves as the default of every string value and string family.
    const QString empty;
    v.Visit("LangName", s.LangName, empty);
    v.Visit("CurrentCollection", s.CurrentCollection, empty);
    v.Visit("FindArea", s.FindArea, 0);
    VisitFamily(v, "LastNameText", 1, s.LastNameText, empty);
    v.Visit("NameArea", s.NameArea, 1);
    v.Visit("NameCase", s.NameCase, false);
    // Property0 to Property17 take these defaults in order, with Property0 getting the first.
    VisitFamily(v, "Property", 0, s.Property,
                std::array<int, 18>{1, 0, 0, 1, 0, 2, 1, 0, 0, 1, 2, 0, 1, 0, 2, 0, 0, 0});
    VisitFamily(v, "TagText", 1, s.TagText, empty);
    v.Visit("AutoOpen", s.AutoOpen, true);
    v.Visit("UseWindowSettings", s.UseWindowSettings, true);
    // Twenty defaults for ReportItems1 to ReportItems20. A default array whose size differs from
    // the member's does not compile.
    VisitFamily(v, "ReportItems", 1, s.ReportItems,
                std::array<bool, 20>{false, false, true, false, true, true, true, false, false, false,
                                     false, false, false, false, false, false, false, false, false, true});
    VisitFamily(v, "ReportItemsIndex", 1, s.ReportItemsIndex,
                std::array<int, 16>{1, 2, 3, 13, 14, 15, 16, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    v.Visit("ReportFormat", s.ReportFormat, 1);
    v.Visit("ReportScanning", s.ReportScanning, 1);
    v.Visit("LastReportFile", s.LastReportFile, empty);
    v.Visit("LastOpenDir", s.LastOpenDir, empty);
    v.Visit("LastSaveDir", s.LastSaveDir, empty);
    v.Visit("CompareName", s.CompareName, true);
    v.Visit("CompareProperty", s.CompareProperty, false);
    VisitFamily(v, "LastCol", 1, s.LastCol, empty);
    v.Visit("LastDrive", s.LastDrive, empty);
    v.Visit("LastZoom", s.LastZoom, 4);
    v.Visit("FontName", s.FontName, QStringLiteral("Arial"));
    v.Visit("FontSize", s.FontSize, 36);
    v.Visit("FontColor", s.FontColor, 0);
    v.Visit("FontCharSet", s.FontCharSet, 0);
    VisitFamily(v, "FontStyle", 1, s.FontStyle, false);
    VisitFamily(v, "Stretch", 1, s.Stretch, 100);
    v.Visit("GridLines", s.GridLines, false);
    v.Visit("HotTrack", s.HotTrack, false);
    v.Visit("Toolbar", s.Toolbar, true);
    v.Visit("Statusbar", s.Statusbar, true);
    v.Visit("PanelWidth", s.PanelWidth, 213);
    v.Visit("Top", s.Top, 0);
    v.Visit("Left", s.Left, 0);
    v.Visit("Height", s.Height, 480);
    v.Visit("Width", s.Width, 640);
    v.Visit("ReportSorting", s.ReportSorting, true);
    v.Visit("DuplicateArea", s.DuplicateArea, 1);
    v.Visit("ColumnToSorting", s.ColumnToSorting, 1);
    VisitFamily(v, "TagField", 1, s.TagField, true);
    v.Visit("AutoBackup", s.AutoBackup, false);
    v.Visit("Numeration", s.Numeration, false);
    v.Visit("AddDate", s.AddDate, true);
    v.Visit("CustomLabel", s.CustomLabel, false);
    v.Visit("LabelText", s.LabelText, empty);
    v.Visit("WFName", s.WFName, QStringLiteral("MS Sans Serif"));
    v.Visit("WFSize", s.WFSize, 8);
    v.Visit("WFColor", s.WFColor, 0);
    v.Visit("WFCharSet", s.WFCharSet, 1);
    v.Visit("WFBold", s.WFBold, false);
    v.Visit("WFItalic", s.WFItalic, false);
    v.Visit("WFUnderline", s.WFUnderline, false);
    v.Visit("WFStrikeOut", s.WFStrikeOut, false);
    v.Visit("PlayListSaveDir", s.PlayListSaveDir, empty);
    v.Visit("LastAddDir", s.LastAddDir, empty);
    v.Visit("AddSize", s.AddSize, false);
    v.Visit("ValidFiles", s.ValidFiles, false);
    v.Visit("CompareTag", s.CompareTag, false);
    VisitFamily(v, "InfoCol", 0, s.InfoCol,
                std::array<int, 13>{1000250, -3010080, -3020080, -3030100, -3040100, -1050100,
                                    -1060100, 1070100, 1080100, 1090100, 1100070, 1110070, 1120100});
    v.Visit("FileExtensions", s.FileExtensions, false);
    v.Visit("ItemNumeration", s.ItemNumeration, false);
    v.Visit("FullPath", s.FullPath, false);
    v.Visit("ReportSummary", s.ReportSummary, false);
    v.Visit("AppState", s.AppState, 0);
    v.Visit("LastMacro", s.LastMacro, QStringLiteral("%04 - %02 - %01"));
    v.Visit("GuessedEncoder", s.GuessedEncoder, false);
    v.Visit("PreferTag", s.PreferTag, 1);
    v.Visit("LastEditDir", s.LastEditDir, empty);
    v.Visit("ColumnAutoSize", s.ColumnAutoSize, false);
    v.Visit("EnqueueCommand", s.EnqueueCommand, empty);
    v.Visit("TagCodePage", s.TagCodePage, QStringLiteral("ISO-8859-1"));
    v.Visit("UpdateMounted", s.UpdateMounted, false);
    v.Visit("Fingerprint", s.Fingerprint, false);
    v.Visit("CompareAudio", s.CompareAudio, false);
    v.Visit("AudioThreshold", s.AudioThreshold, 60);
    v.Visit("PlayCommand", s.PlayCommand, empty);
}

Settings::Settings() {
    // Every member is set through the table, so an int or bool member absent from the table is
    // left without a value.
    DefaultWriter defaults;
    ForEachSetting(*this, defaults);
}

std::unique_ptr<QSettings> OpenUserSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Velmora"), QStringLiteral("Velmora"));
}

void LoadSettings(const QSettings& store, Settings& settings) {
    // An empty store, e.g. on first start, returns before reading. Otherwise the missing first
    // integer, FindArea, would stop the read anyway, but only after the strings before it had been
    // blanked.
    if (store.allKeys().isEmpty()) return;
    StoreReader reader(store);
    ForEachSetting(settings, reader);
}

bool SaveSettings(QSettings& store, const Settings& settings) {
    // StoreWriter needs mutable members because the visitor interface passes them by reference, so
    // the const settings are copied first.
    Settings written = settings;
    StoreWriter writer(store);
    ForEachSetting(written, writer);
    // sync flushes to the file, so status reports a write failure now rather than at some later
    // flush.
    store.sync();
    return store.status() == QSettings::NoError;
}

void FillEmptyFolders(Settings& settings) {
    for (QString* folder : {&settings.LastOpenDir, &settings.LastSaveDir, &settings.PlayListSaveDir,
                            &settings.LastAddDir}) {
        // Only empty entries change; a folder chosen earlier stays even if it no longer exists.
        if (folder->isEmpty()) *folder = HomeFolder();
    }
}

}  // namespace velmora
