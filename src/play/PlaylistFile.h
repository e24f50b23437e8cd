#pragma once

// Playlist files: a plain list (m3u) or a PLS list, chosen by the file's extension. Paths are
// written as bytes, "/" separated, each line ended by CR LF. Paths in or below the playlist's
// folder are written relative to it, all others absolute. An entry that a player would misread
// as two lines or as a comment (holding CR or LF, or starting with "#") is written as an absolute
// file:// URL instead.

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace velmora {

enum class PlaylistFormat { M3u, Pls };

// Pls for a name ending in ".pls" (case ignored), else M3u.
PlaylistFormat PlaylistFormatOf(const QString& path);

// The path relative to folder when it lies in or below it (components compared exactly); the
// path itself otherwise. An empty folder keeps every path absolute.
QByteArray PlaylistEntry(const QByteArray& path, const QByteArray& folder);

// The file's content: one entry per path, relative to folder where PlaylistEntry makes them so.
std::string PlaylistText(const std::vector<QByteArray>& paths, const QByteArray& folder, PlaylistFormat format);

// Writes the text through the safe file writer; false when the file cannot be written.
bool WritePlaylistFile(const QString& path, const std::string& text);

}  // namespace velmora
