/*
 * Builds and writes playlist text. PlaylistText turns each path into an entry through
 * WrittenEntry, which takes PlaylistEntry's relative form unless PlayerWouldMisread rejects it and
 * then falls back to FileUrl. It frames the entries as plain lines or as numbered PLS keys, and
 * WritePlaylistFile stores the finished text.
 */
#include "play/PlaylistFile.h"

#include "platform/files/SafeFileWriter.h"

namespace velmora {
namespace {

constexpr char kLineEnd[] = "\r\n";

bool PlayerWouldMisread(const QByteArray& entry) {
    return entry.startsWith('#') || entry.contains('\r') || entry.contains('\n');
}

QByteArray FileUrl(const QByteArray& absolutePath) {
    return QByteArrayLiteral("file://") + absolutePath.toPercentEncoding("/");
}

QByteArray WrittenEntry(const QByteArray& path, const QByteArray& folder) {
    const QByteArray entry = PlaylistEntry(path, folder);
    // The misread test looks at the entry as it would be written, relative or not, while the
    // fallback URL is built from the full path.
    return PlayerWouldMisread(entry) ? FileUrl(path) : entry;
}

}  // namespace

PlaylistFormat PlaylistFormatOf(const QString& path) {
    return path.endsWith(QLatin1String(".pls"), Qt::CaseInsensitive) ? PlaylistFormat::Pls : PlaylistFormat::M3u;
}

QByteArray PlaylistEntry(const QByteArray& path, const QByteArray& folder) {
    // Trailing slashes are cut, but a lone "/" stays, so "/music//" becomes "/music".
    QByteArray base = folder;
    while (base.size() > 1 && base.endsWith('/')) base.chop(1);
    if (base.isEmpty()) return path;
    if (base == "/") return path.size() > 1 && path.startsWith('/') ? path.mid(1) : path;
    // The byte after base must be '/' and something must follow it. With base "/music",
    // "/music/a.mp3" gives "a.mp3", while "/musicx/a.mp3" and "/music/" stay whole.
    if (path.size() > base.size() + 1 && path.startsWith(base) && path[base.size()] == '/') {
        return path.mid(base.size() + 1);
    }
    return path;
}

std::string PlaylistText(const std::vector<QByteArray>& paths, const QByteArray& folder, PlaylistFormat format) {
    std::string text;
    std::size_t bytes = 64;
    // This is only a capacity estimate, and the text still grows past it if needed.
    for (const QByteArray& path : paths) bytes += std::size_t(path.size()) + 16;  // room for "FileN=" and CR LF
    text.reserve(bytes);
    if (format == PlaylistFormat::Pls) text += std::string("[playlist]") + kLineEnd;
    std::size_t number = 0;
    for (const QByteArray& path : paths) {
        const QByteArray entry = WrittenEntry(path, folder);
        // PLS keys count from 1, as File1=, File2= and so on.
        if (format == PlaylistFormat::Pls) text += "File" + std::to_string(++number) + '=';
        text.append(entry.constData(), std::size_t(entry.size()));
        text += kLineEnd;
    }
    if (format == PlaylistFormat::Pls) {
        text += "NumberOfEntries=" + std::to_string(paths.size()) + kLineEnd;
        text += std::string("Version=2") + kLineEnd;
    }
    return text;
}

bool WritePlaylistFile(const QString& path, const std::string& text) {
    // True only when WriteWholeFile returns 0.
    return WriteWholeFile(path, text) == 0;
}

}  // namespace velmora
