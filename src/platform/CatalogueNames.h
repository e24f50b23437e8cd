#pragma once

// File and folder names on disk and as the catalogue stores them. Most names are stored exactly
// as the file system spells them. A name that holds something a record cannot carry is stored in
// a readable, reversible form: each such byte becomes "%" and two upper-case hex digits.
//
//   - bytes that are not part of valid UTF-8 ("Caf\xE9" becomes "Caf%E9");
//   - control characters 1 to 31: tab, line ends and the record delimiters ("a\tb" is "a%09b");
//   - the backslash, which separates the components of a catalogue path ("AC\DC" is "AC%5CDC");
//   - blanks at the start or the end of the name, which records trim (" x " is "%20x%20");
//   - a "%" followed by two hex digits, so that every "%XX" in a stored name is an escape
//     ("%41" is "%2541"). Any other "%" stays as it is: "100% Hits.mp3" is stored unchanged.
//
// DiskName reverses CatalogueName exactly, so Play, Update and a rescan find the file again.

#include <QByteArray>

#include <string>
#include <string_view>

namespace velmora {

std::string CatalogueName(std::string_view diskName);
QByteArray DiskName(std::string_view catalogueName);
// The name as a file manager shows it, in valid UTF-8: its escapes decoded, each byte that is
// not part of valid UTF-8 and each control character shown as U+FFFD. Replaces what out held
// (a buffer that can be reused from name to name).
void ShownName(std::string_view catalogueName, std::string& out);

// "\" + the components of path below mountPoint, each as CatalogueName stores it, joined by "\";
// empty for the mount point itself. Both paths are absolute and clean, path lies on mountPoint.
std::string CataloguePathOf(std::string_view mountPoint, std::string_view path);
// The path on disk of a catalogue path ("\Music\Caf%E9" or "Music\Caf%E9") below folder: a
// drive's mount point, or the disk path of a folder node for the names below it.
QByteArray DiskPathOf(const QByteArray& folder, std::string_view cataloguePath);

}  // namespace velmora
