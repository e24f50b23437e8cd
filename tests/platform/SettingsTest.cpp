/*
 * Checks how the settings table is saved to and loaded from an INI store through QSettings.
 * Visitors walk the table with ForEachSetting: Perturber makes every value distinct, DefaultsFrom
 * resets the tail of the table, and Lister flattens it to name=value lines so that SameSettings
 * can report each mismatch. The fixture writes each save or hand edit to a fresh numbered file,
 * and Load reads the latest one, so a test saves, then edits, then loads.
 */
#include "platform/Settings.h"

#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Gives every value a text, number or state unlike its default and unlike the other values.
class Perturber final : public SettingVisitor {
public:
    // The suffix holds a comma, a semicolon, quotes, a backslash, an equals sign and a percent
    // sign, which the INI format must quote or escape to read them back.
    void Visit(const QString& name, QString& value, const QString&) override {
        value = name + QStringLiteral(", ü; \"q\" C:\\x=1 %04");
    }
    // count_ grows with each int visited, so two ints with the same default still differ: the
    // first gets default - 7, the second default - 14.
    void Visit(const QString&, int& value, int defaultValue) override { value = defaultValue - 7 * ++count_; }
    void Visit(const QString&, bool& value, bool defaultValue) override { value = !defaultValue; }

private:
    int count_ = 0;
};

// Puts the named value and every later one back to its default.
class DefaultsFrom final : public SettingVisitor {
public:
    explicit DefaultsFrom(QString first) : first_(std::move(first)) {}
    void Visit(const QString& name, QString& value, const QString& defaultValue) override {
        Reset(name, value, defaultValue);
    }
    void Visit(const QString& name, int& value, int defaultValue) override {
        Reset(name, value, defaultValue);
    }
    void Visit(const QString& name, bool& value, bool defaultValue) override {
        Reset(name, value, defaultValue);
    }

private:
    template <class T>
    void Reset(const QString& name, T& value, const T& defaultValue) {
        // Once the named value is met, reached_ stays true, so that value and every one visited
        // after it, in the table's order, are reset.
        reached_ = reached_ || name == first_;
        if (reached_) value = defaultValue;
    }
    QString first_;
    bool reached_ = false;
};

Settings PerturbedSettings() {
    Settings settings;
    Perturber perturber;
    ForEachSetting(settings, perturber);
    return settings;
}

Settings WithDefaultsFrom(Settings settings, const QString& first) {
    DefaultsFrom defaults(first);
    ForEachSetting(settings, defaults);
    return settings;
}

// Every value as "name=value", in the table's order.
class Lister final : public SettingVisitor {
public:
    void Visit(const QString& name, QString& value, const QString&) override { Add(name, value); }
    void Visit(const QString& name, int& value, int) override { Add(name, QString::number(value)); }
    void Visit(const QString& name, bool& value, bool) override { Add(name, value ? "true" : "false"); }
    std::vector<std::string> lines;

private:
  void Add(const QString& name, const QString& value) {
      lines.push_back((name + u'=' + value).toStdString());
  }
};

std::vector<std::string> Listed(Settings settings) {
    Lister lister;
    ForEachSetting(settings, lister);
    return lister.lines;
}

// Names the values that differ, so a failure shows what was read wrongly.
testing::AssertionResult SameSettings(const Settings& actual, const Settings& expected) {
    const std::vector<std::string> a = Listed(actual);
    const std::vector<std::string> e = Listed(expected);
    testing::AssertionResult result = testing::AssertionSuccess();
    // Both lists come from the same table, so they have the same length and order.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != e[i]) {
            // Only the first mismatch turns the result into a failure; later ones just add lines
            // to its message.
            if (result) result = testing::AssertionFailure();
            result << "\n  read " << a[i] << "\n  want " << e[i];
        }
    }
    return result;
}

class SettingsTest : public testing::Test {
protected:
    void Save(const Settings& settings) {
        // Each save goes to a fresh file, so later edits and loads see only this save.
        path_ = NewPath();
        QSettings store(path_, QSettings::IniFormat);
        ASSERT_TRUE(SaveSettings(store, settings));
    }
    void Remove(const QString& name) {
        QSettings store(path_, QSettings::IniFormat);
        // Asserting first makes a misspelt name fail, instead of silently removing nothing from
        // the latest file.
        ASSERT_TRUE(store.contains(name)) << name.toStdString();
        store.remove(name);
    }
    // Replaces the stored text of a value as a user editing the file would. The result goes to a
    // new file: QSettings caches files by name and may miss an edit of the same size.
    void WriteRaw(const QString& name, const QString& rawText) {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        // The pattern must match a whole line that starts with the name followed by an equals
        // sign, so keys that merely contain the name are left alone.
        const QRegularExpression line(QStringLiteral("^%1=.*$").arg(name),
                                      QRegularExpression::MultilineOption);
        ASSERT_TRUE(text.contains(line)) << name.toStdString();
        text.replace(line, name + u'=' + rawText);
        path_ = NewPath();
        QFile edited(path_);
        ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
        edited.write(text.toUtf8());
    }
    Settings Load() const {
        Settings settings;
        LoadSettings(QSettings(path_, QSettings::IniFormat), settings);
        return settings;
    }

    QString NewPath() { return dir_.filePath(QStringLiteral("Velmora-%1.ini").arg(++files_)); }

    // dir_ and files_ are declared before path_, so both exist when path_ is initialised through
    // NewPath.
    QTemporaryDir dir_;
    int files_ = 0;
    QString path_ = NewPath();
};

TEST_F(SettingsTest, DefaultsOfTheTable) {
    const Settings s;
    EXPECT_EQ(s.LangName, "");
    EXPECT_EQ(s.NameArea, 1);
    EXPECT_EQ(s.Property, (std::array<int, 18>{1, 0, 0, 1, 0, 2, 1, 0, 0, 1, 2, 0, 1, 0, 2, 0, 0, 0}));
    EXPECT_TRUE(s.AutoOpen);
    std::array<bool, 20> reportItems{};
    // ReportItems is numbered here from 1, hence on - 1.
    for (const int on : {3, 5, 6, 7, 20}) reportItems[on - 1] = true;
    EXPECT_EQ(s.ReportItems, reportItems);
    EXPECT_EQ(s.ReportItemsIndex[3], 13);
    EXPECT_EQ(s.FontName, "Arial");
    EXPECT_EQ(s.Stretch, (std::array<int, 2>{100, 100}));
    EXPECT_EQ(s.TagField, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(s.InfoCol[0], 1000250);
    EXPECT_EQ(s.InfoCol[5], -1050100);
    EXPECT_EQ(s.InfoCol[12], 1120100);
    EXPECT_EQ(s.LastMacro, "%04 - %02 - %01");
    EXPECT_EQ(s.PreferTag, 1);
    EXPECT_FALSE(s.ColumnAutoSize);
    EXPECT_EQ(s.EnqueueCommand, "");
    EXPECT_EQ(s.TagCodePage, "ISO-8859-1");
}

TEST_F(SettingsTest, EveryValueSurvivesARoundTrip) {
    const Settings written = PerturbedSettings();
    // If perturbing had changed nothing, the round trip would prove nothing.
    ASSERT_NE(written, Settings());
    Save(written);
    EXPECT_TRUE(SameSettings(Load(), written));
}

TEST_F(SettingsTest, MissingStoreOrEmptyStoreKeepsEveryDefault) {
    // The first load reads the initial path, where nothing has been written yet.
    EXPECT_TRUE(SameSettings(Load(), Settings()));
    QFile(path_).open(QIODevice::WriteOnly);
    EXPECT_TRUE(SameSettings(Load(), Settings()));
}

TEST_F(SettingsTest, OlderStoreWithoutColumnAutoSizeKeepsOnlyThatDefault) {
    Save(PerturbedSettings());
    Remove("ColumnAutoSize");
    // Reading stops at the missing key, so the expected settings keep the perturbed values before
    // it and the defaults from it onwards.
    EXPECT_TRUE(SameSettings(Load(), WithDefaultsFrom(PerturbedSettings(), "ColumnAutoSize")));
}

TEST_F(SettingsTest, MissingFindAreaStopsTheReadingThere) {
    Save(PerturbedSettings());
    Remove("FindArea");
    const Settings loaded = Load();
    // CurrentCollection keeps its stored value, unlike FindArea and the values that follow it.
    EXPECT_EQ(loaded.CurrentCollection, PerturbedSettings().CurrentCollection);
    EXPECT_TRUE(SameSettings(loaded, WithDefaultsFrom(PerturbedSettings(), "FindArea")));
}

TEST_F(SettingsTest, MissingStringReadsAsEmptyAndReadingGoesOn) {
    Save(PerturbedSettings());
    Remove("FontName");
    Settings expected = PerturbedSettings();
    // A missing string becomes empty rather than its default, and the values after it still load.
    expected.FontName.clear();
    EXPECT_TRUE(SameSettings(Load(), expected));
}

TEST_F(SettingsTest, WrongTypeStopsTheReadingThere) {
    const struct {
        const char* name;
        const char* raw;
    } cases[] = {
        {"NameCase", "maybe"},
        {"Property5", "abc"},
        {"Top", "1, 2"},  // a list, not a number
        {"InfoCol3", "99999999999"},
        {"ReportFormat", ""},
        {"Stretch2", "1.5"},
    };
    // Each case starts from a fresh save, so the file holds one edit at a time. Texts such as
    // 99999999999, which is beyond int range, or 1.5 do not parse as their value's type.
    for (const auto& c : cases) {
        Save(PerturbedSettings());
        WriteRaw(c.name, c.raw);
        EXPECT_TRUE(SameSettings(Load(), WithDefaultsFrom(PerturbedSettings(), c.name)))
            << c.name << '=' << c.raw;
    }
}

TEST_F(SettingsTest, BooleansWrittenAsNumbersAreRead) {
    Save(PerturbedSettings());
    // Each WriteRaw reads the latest file and writes a new one, so the two edits add up.
    WriteRaw("NameCase", "1");
    WriteRaw("AutoOpen", "0");
    Settings expected = PerturbedSettings();
    expected.NameCase = true;
    expected.AutoOpen = false;
    EXPECT_TRUE(SameSettings(Load(), expected));
}

TEST_F(SettingsTest, EmptyFoldersBecomeTheHomeFolder) {
    test::ScopedEnvironment environment;
    // QDir::homePath follows HOME on Unix, so the home folder becomes the temporary one.
    environment.Set("HOME", qPrintable(dir_.path()));
    Settings settings;
    settings.LastSaveDir = "/music/lists";
    FillEmptyFolders(settings);
    EXPECT_EQ(settings.LastOpenDir, QDir::homePath());
    EXPECT_EQ(settings.LastOpenDir, dir_.path());
    EXPECT_EQ(settings.LastSaveDir, "/music/lists");
    EXPECT_EQ(settings.PlayListSaveDir, dir_.path());
    EXPECT_EQ(settings.LastAddDir, dir_.path());
    // LastEditDir is not among the folders filled, so it stays empty.
    EXPECT_EQ(settings.LastEditDir, "");
}

TEST(UserSettingsTest, LiveInTheVelmoraIniFile) {
    EXPECT_TRUE(OpenUserSettings()->fileName().endsWith("/Velmora/Velmora.ini"));
}

}  // namespace
}  // namespace velmora
