#pragma once

// Language packs: "*.lng" files whose lines replace the built-in message table. They are found in
// the language folders (the user's first; a pack in both folders is taken from the user's).

#include "core/Messages.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

struct LanguagePack {
    QString fileName;  // as on disk, e.g. "Deutsch.lng"
    QString path;
};

// The lines of a pack file: ended by CR LF, CR or LF; UTF-8, or Windows-1252 when the bytes are
// not valid UTF-8. A leading UTF-8 byte-order mark is not part of the first line.
QStringList ParseLanguagePack(std::string_view bytes);

// Every pack of the folders in alphabetical order, case ignored. Names are compared without
// regard to case, so "deutsch.lng" in the user's folder hides "Deutsch.LNG" in a later one.
std::vector<LanguagePack> FindLanguagePacks(const QStringList& folders);
// The pack named fileName (case ignored), or none.
std::optional<LanguagePack> FindLanguagePack(const QStringList& folders, const QString& fileName);

// The pack's lines; none when the file cannot be read.
std::optional<QStringList> ReadLanguagePackLines(const QString& path);

// The pack's own language name, its first line without the three digits of message 0; none,
// with the error text (message 48 and the path), when the file cannot be read.
std::optional<QString> ReadLanguageName(const QString& path, QString* error);

// The file name of the pack for the user's language: the last pack, in alphabetical order, whose
// language name (lower-cased, not empty) begins the locale's language name (lower-cased).
// Empty when no pack matches.
QString ChooseLanguagePack(const QStringList& folders, const QString& localeLanguageName);

// Applies langName: when empty, chooses a pack for the locale's language; then activates the
// named pack, or the built-in table when langName stays empty. A pack that cannot be loaded
// restores the built-in table, empties langName and gives the error text to show (message 48,
// the path, message 147, from the built-in table); on success the text is empty.
QString LoadLanguage(QString& langName, const QStringList& folders, const QString& localeLanguageName);

// The pack entries of the options dialog: each pack's file name in lower case.
QStringList LanguagePackChoices(const QStringList& folders);

}  // namespace velmora
