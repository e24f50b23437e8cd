/*
 * Exercises language packs from bytes to active table: decoding a pack into lines, finding packs
 * across a user folder and an installed folder, choosing one by the locale's language name, and
 * loading it. It also checks the German pack shipped in the read-only data folder against the
 * built-in table. The fixture writes packs into two temporary folders, listed user first. Loading
 * changes the process-wide message table, so each fixture test restores the built-in one.
 */
#include "core/LanguagePacks.h"

#include "core/BuiltinMessages.h"
#include "platform/LocaleInfo.h"
#include "platform/Paths.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace velmora {
namespace {

using namespace std::string_literals;

TEST(LanguagePackReaderTest, LinesAndEncodings) {
    struct Case {
        std::string bytes;
        QStringList lines;
    };
    // CR, LF and CRLF each end a line, but LF followed by CR counts as two ends. A final line
    // without an end is kept, and empty input gives no lines. A leading UTF-8 byte order mark is
    // dropped and valid UTF-8 is kept. Other bytes are read with an 8-bit code page, and an
    // embedded NUL survives as a character.
    const Case cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"000English\r\n001Collection\r\n", {"000English", "001Collection"}},
        {"000a\r001b\n002c\r\n\r\n004e", {"000a", "001b", "002c", "", "004e"}},
        {"000a\n\r001b", {"000a", "", "001b"}},  // LF then CR: two line ends
        {"\xEF\xBB\xBF" "000Deutsch\r\n", {"000Deutsch"}},
        {"000Fran\xE7" "ais\r\n001\x93" "Sammlung\x94", {"000Français", "001“Sammlung”"}},
        {"000Français\r\n", {"000Français"}},
        {"000a\0b\r\n"s, {QString("000a") + QChar(0) + "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseLanguagePack(c.bytes), c.lines) << c.bytes;
    }
}

class LanguagePacksTest : public testing::Test {
protected:
    // The active message table is shared by the whole process, so every test must put the built-in
    // one back.
    void TearDown() override { SetActiveMessages(MessageTable::Builtin()); }

    // User folder first: this order decides which of two same-named packs is found.
    QStringList Folders() const { return {user_.path(), installed_.path()}; }
    static void Write(const QTemporaryDir& folder, const QString& name, const QByteArray& content) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray Pack(const QString& language, int messages) {
        QByteArray pack = "000" + language.toUtf8() + "\r\n";
        for (int n = 1; n < messages; ++n)
            pack += QByteArray::number(n).rightJustified(3, '0') + "Text " + QByteArray::number(n) + "\r\n";
        return pack;
    }

    QTemporaryDir user_;
    QTemporaryDir installed_;
};

TEST_F(LanguagePacksTest, UsersPackHidesTheInstalledOneOfTheSameName) {
    Write(user_, "deutsch.lng", Pack("German", 3));
    Write(user_, "Zulu.lng", Pack("Zulu", 3));
    Write(installed_, "Deutsch.LNG", Pack("German", 3));
    Write(installed_, "afrikaans.lng", Pack("Afrikaans", 3));
    Write(installed_, "readme.txt", "not a pack");

    // File names compare case-insensitively, so the user's deutsch.lng hides the installed
    // Deutsch.LNG. Files without the .lng extension are skipped, and the result is sorted by name
    // ignoring case. The choice list shows names in lower case.
    const std::vector<LanguagePack> packs = FindLanguagePacks(Folders());
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[0].path, installed_.filePath("afrikaans.lng"));
    EXPECT_EQ(packs[1].path, user_.filePath("deutsch.lng"));
    EXPECT_EQ(packs[2].path, user_.filePath("Zulu.lng"));
    EXPECT_EQ(LanguagePackChoices(Folders()), QStringList({"afrikaans.lng", "deutsch.lng", "zulu.lng"}));
}

TEST_F(LanguagePacksTest, PackIsChosenByTheLocalesLanguageName) {
    Write(installed_, "Deutsch.lng", Pack("Deutsch", 3));
    Write(installed_, "empty.lng", "000\r\n001x\r\n");  // an empty name never matches
    Write(installed_, "nothing.lng", "");
    Write(installed_, "German.lng", Pack("German", 3));
    EXPECT_EQ(ChooseLanguagePack(Folders(), "German"), "German.lng");
    EXPECT_EQ(ChooseLanguagePack(Folders(), "French"), "");

    // A pack named "GER" also matches "German", not only an exact name.
    Write(user_, "x.lng", Pack("GER", 3));  // a later match replaces an earlier one
    EXPECT_EQ(ChooseLanguagePack(Folders(), "German"), "x.lng");
}

TEST_F(LanguagePacksTest, LoadingAPackMakesItTheActiveTable) {
    Write(installed_, "Deutsch.LNG", Pack("German", 100));
    QString langName;
    // An empty return means success. The stored name is filled with the chosen pack's file name,
    // keeping its case.
    EXPECT_EQ(LoadLanguage(langName, Folders(), "German"), "");
    EXPECT_EQ(langName, "Deutsch.LNG");
    EXPECT_EQ(MessageText(Msg::LanguageName), "German");
    EXPECT_EQ(MessageText(Msg::VolumeExistsQuestion), "Text 99");
    // This pack ends at message 99, so higher-numbered messages read "?" instead of falling back
    // to English.
    EXPECT_EQ(MessageText(Msg::NoAudioFiles), "?");

    // A stored name is looked up case-insensitively and is used instead of the locale's language.
    langName = "deutsch.lng";  // as the options dialog stores it
    SetActiveMessages(MessageTable::Builtin());
    EXPECT_EQ(LoadLanguage(langName, Folders(), "English"), "");
    EXPECT_EQ(MessageText(Msg::Collection), "Text 1");

    // With no stored name and no pack for the locale, the built-in table stays active and the name
    // stays empty.
    langName.clear();
    EXPECT_EQ(LoadLanguage(langName, Folders(), "English"), "");
    EXPECT_EQ(langName, "");
    EXPECT_EQ(MessageText(Msg::Collection), "Collection");
}

TEST_F(LanguagePacksTest, PackThatCannotBeLoadedRestoresTheBuiltinTable) {
    Write(installed_, "Deutsch.lng", Pack("German", 3));
    QString langName = "Deutsch.lng";
    ASSERT_EQ(LoadLanguage(langName, Folders(), "German"), "");
    ASSERT_EQ(MessageText(Msg::Collection), "Text 1");

    langName = "gone.lng";
    // The missing file is reported under the first folder. The failure clears the stored name and
    // brings back the built-in table.
    EXPECT_EQ(LoadLanguage(langName, Folders(), "German"),
              "Can not open the file: " + user_.filePath("gone.lng") + ". The default language restored.");
    EXPECT_EQ(langName, "");
    EXPECT_EQ(MessageText(Msg::Collection), "Collection");
}

TEST_F(LanguagePacksTest, LanguageNameOfAPack) {
    Write(installed_, "Deutsch.lng", Pack("German", 3));
    QString error;
    EXPECT_EQ(ReadLanguageName(installed_.filePath("Deutsch.lng"), &error), "German");
    // On failure the result is empty and the error text is written through the pointer.
    EXPECT_EQ(ReadLanguageName(installed_.filePath("gone.lng"), &error), std::nullopt);
    EXPECT_EQ(error, "Can not open the file: " + installed_.filePath("gone.lng"));
}

TEST(GermanPackTest, TranslatesEveryMessageInTheBuiltinForm) {
    QFile file(ReadOnlyDataFolder() + "/Language/Deutsch.lng");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The shipped pack must end with CRLF and use no lone CR or LF: every LF and every CR counted
    // must belong to a CRLF pair.
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\r'));

    const QStringList lines =
        ParseLanguagePack(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // The pack must hold exactly as many lines as the built-in table. Each message line starts
    // with its own number, and it has text exactly where the built-in table does.
    ASSERT_EQ(lines.size(), qsizetype(kBuiltinMessageLines));
    const MessageTable builtin = MessageTable::Builtin();
    const MessageTable german(lines);
    for (int n = 0; n < int(kBuiltinMessageCount); ++n) {
        EXPECT_TRUE(lines[n].startsWith(QString::number(n).rightJustified(3, '0'))) << lines[n].toStdString();
        EXPECT_EQ(german.Text(n).isEmpty(), builtin.Text(n).isEmpty()) << n;
    }
    EXPECT_EQ(german.Text(0), "German");
    EXPECT_EQ(german.Text(48), "Die Datei kann nicht geöffnet werden");
}

// A fresh user with a German locale gets the German pack; the locale is read once per process.
void LoadLanguageForThisLocaleAndExit() {
    QString langName;
    // Runs in the death-test child, so the locale read from the environment set by the parent is
    // the first one this process sees.
    const QString error = LoadLanguage(langName, LanguageFolders(), LocaleLanguageName());
    std::fprintf(stderr, "pack=%s open=%s error=%s\n", qPrintable(langName),
                 qPrintable(MessageText(Msg::Open)), qPrintable(error));
    // std::exit skips the destructor of the child's own temporary data folder.
    QDir(qEnvironmentVariable("XDG_DATA_HOME")).removeRecursively();
    // The parent matches on exit code 0 and this stderr line.
    std::exit(0);
}

TEST(LanguageChoiceTest, GermanLocaleGetsTheGermanPack) {
    // The threadsafe style re-executes the test binary for each child, so every EXPECT_EXIT starts
    // a process that reads the locale afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dataHome;
    test::ScopedEnvironment environment;
    // Clearing LC_ALL, LC_MESSAGES and LANGUAGE leaves LANG as the only locale source.
    // XDG_DATA_HOME points at an empty folder, so the child starts as a fresh user.
    environment.Set("XDG_DATA_HOME", qPrintable(dataHome.path())).Set("LC_ALL", nullptr)
        .Set("LC_MESSAGES", nullptr).Set("LANGUAGE", nullptr).Set("LANG", "de_DE.UTF-8");
    EXPECT_EXIT(LoadLanguageForThisLocaleAndExit(), testing::ExitedWithCode(0),
                "pack=Deutsch.lng open=Öffnen error=\n");
    // LANGUAGE supplies the language when LANG names none.
    environment.Set("LANG", "C.UTF-8").Set("LANGUAGE", "de");
    EXPECT_EXIT(LoadLanguageForThisLocaleAndExit(), testing::ExitedWithCode(0),
                "pack=Deutsch.lng open=Öffnen error=\n");
    environment.Set("LANG", "fr_FR.UTF-8").Set("LANGUAGE", nullptr);
    // No pack matches French, so the built-in text remains and no error is reported.
    EXPECT_EXIT(LoadLanguageForThisLocaleAndExit(), testing::ExitedWithCode(0), "pack= open=Open error=\n");
}

}  // namespace
}  // namespace velmora
