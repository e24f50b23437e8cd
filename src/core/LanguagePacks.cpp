/*
 * Finds, parses and activates language packs. FindLanguagePacks scans the folders in order and
 * underlies every lookup, so each lookup rescans the disk. ReadLanguagePackLines feeds both
 * ChooseLanguagePack, which reads each pack's first line, and LoadLanguage, which installs the
 * whole table.
 */
#include "core/LanguagePacks.h"

#include "platform/Text.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace velmora {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr int kCannotOpenFile = 48;
constexpr int kDefaultLanguageRestored = 147;

QString CannotOpenText(const MessageTable& table, const QString& path) {
    return table.Text(kCannotOpenFile) + QStringLiteral(": ") + path;
}

}  // namespace

QStringList ParseLanguagePack(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    const std::string text = Decode8BitText(std::string(bytes));
    QStringList lines;
    std::size_t begin = 0;
    // A CR, an LF or a CR LF pair ends a line, and a final break adds no empty line: "a\r\n\nb"
    // gives "a", "", "b".
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos) end = text.size();
        lines.append(QString::fromUtf8(text.data() + begin, qsizetype(end - begin)));
        begin = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++begin;
    }
    return lines;
}

std::vector<LanguagePack> FindLanguagePacks(const QStringList& folders) {
    std::vector<LanguagePack> packs;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.lng")}, QDir::Files)) {
            // Folders are searched in order, so a name seen earlier, case ignored, hides the same
            // name later.
            const bool hidden = std::any_of(packs.begin(), packs.end(), [&](const LanguagePack& pack) {
                return pack.fileName.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!hidden) packs.push_back({name, dir.filePath(name)});
        }
    }
    std::stable_sort(packs.begin(), packs.end(), [](const LanguagePack& a, const LanguagePack& b) {
        return a.fileName.compare(b.fileName, Qt::CaseInsensitive) < 0;
    });
    return packs;
}

std::optional<LanguagePack> FindLanguagePack(const QStringList& folders, const QString& fileName) {
    for (LanguagePack& pack : FindLanguagePacks(folders)) {
        if (pack.fileName.compare(fileName, Qt::CaseInsensitive) == 0) return std::move(pack);
    }
    return std::nullopt;
}

std::optional<QStringList> ReadLanguagePackLines(const QString& path) {
    QFile file(path);
    // Open and read failures both give none, which callers treat as an unreadable pack.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return ParseLanguagePack(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

std::optional<QString> ReadLanguageName(const QString& path, QString* error) {
    const std::optional<QStringList> lines = ReadLanguagePackLines(path);
    if (!lines) {
        if (error) *error = CannotOpenText(ActiveMessages(), path);
        return std::nullopt;
    }
    // value(0) gives an empty text for an empty file; mid(3) drops the first three characters.
    return lines->value(0).mid(3);
}

QString ChooseLanguagePack(const QStringList& folders, const QString& localeLanguageName) {
    const QString wanted = localeLanguageName.toLower();
    QString chosen;
    for (const LanguagePack& pack : FindLanguagePacks(folders)) {
        const std::optional<QString> name = ReadLanguageName(pack.path, nullptr);
        // There is no break, so the last match in sorted order wins. An empty name is skipped
        // because it would begin every locale name.
        if (name && !name->isEmpty() && wanted.startsWith(name->toLower())) chosen = pack.fileName;
    }
    return chosen;
}

QString LoadLanguage(QString& langName, const QStringList& folders, const QString& localeLanguageName) {
    if (langName.isEmpty()) langName = ChooseLanguagePack(folders, localeLanguageName);
    if (langName.isEmpty()) {
        SetActiveMessages(MessageTable::Builtin());
        return {};
    }
    const std::optional<LanguagePack> pack = FindLanguagePack(folders, langName);
    std::optional<QStringList> lines;
    if (pack) lines = ReadLanguagePackLines(pack->path);
    if (lines) {
        SetActiveMessages(MessageTable(std::move(*lines)));
        return {};
    }
    // The built-in table supplies the error text and becomes active; clearing langName makes the
    // caller drop the failed name.
    const MessageTable builtin = MessageTable::Builtin();
    // Without a found pack, the path shown is the name joined to the first folder.
    const QString path = pack ? pack->path : QDir(folders.value(0)).filePath(langName);
    QString error =
        CannotOpenText(builtin, path) + QStringLiteral(". ") + builtin.Text(kDefaultLanguageRestored);
    SetActiveMessages(builtin);
    langName.clear();
    return error;
}

QStringList LanguagePackChoices(const QStringList& folders) {
    QStringList choices;
    for (const LanguagePack& pack : FindLanguagePacks(folders)) choices.append(pack.fileName.toLower());
    return choices;
}

}  // namespace velmora
