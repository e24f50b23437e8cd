#pragma once

// The naming convention of album folders that the check tool verifies:
//   folder  "Artist [Album] Year"  ("[Album] Year" for various artists)
//   file    "CTT Artist [Title].mp3"  (disc digit, two track digits; in a various-artists
//           folder the artist may be anything or empty: "CTT [Title].mp3")

#include <QString>

namespace velmora {

bool FolderNameValid(const QString& name);
bool FileNameValid(const QString& name, const QString& folderName);

// The parts the check tool tags a conforming file with.
struct CheckTagParts {
    QString title, artist, album, comment, year;
    int track = -1;  // -1 when the second and third characters are no number
};
CheckTagParts TagPartsOfNames(const QString& fileName, const QString& folderName);

}  // namespace velmora
