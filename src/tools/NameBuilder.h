#pragma once

// New file names from a pattern and a file's tag texts: "%01" to "%06" stand for title, artist,
// album, track, year and comment; the replacement table cleans the result, and the file keeps
// its extension. A name that would leave the folder or be empty is refused.

#include "core/RecordCodec.h"
#include "tools/FilterTable.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr int kMaxPatternLength = 60;
inline constexpr char kDefaultPattern[] = "%04 - %02 - %01";

// True when the pattern holds at least one of "%01" to "%06".
bool PatternHasField(std::string_view pattern);
// The pattern with every "%0" + digit 1..6 replaced by that tag text; all else copied as it is.
std::string ExpandPattern(std::string_view pattern, const RecordTextFields& texts);

// The extension of a file name with its dot ("x.tar.mp3" gives ".mp3"); empty without a dot.
QByteArray FileExtension(const QByteArray& fileName);
// False for a name holding "/" or NUL, an empty name, "." and "..".
bool IsNameInFolder(const QByteArray& fileName);

// The new name (bytes on disk) of the file named currentName, or nothing when the built name is
// refused: empty before its extension, not a name within the folder, or grown too long by the
// table.
std::optional<QByteArray> BuildFileName(const QByteArray& currentName, const RecordTextFields& texts,
                                        std::string_view pattern, const ReplacementTable& table);

}  // namespace velmora
