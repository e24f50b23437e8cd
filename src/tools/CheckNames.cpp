/*
 * Checks album folder and file names against the convention in CheckNames.h and splits a
 * conforming file name into tag parts. Every check looks only at the first "[" and the first "]"
 * of a name, through Bracketed and ArtistPart. FileNameValid also compares the file's artist part
 * with the folder's.
 */
#include "tools/CheckNames.h"

namespace velmora {
namespace {

constexpr int kMaxPartLength = 30;

// The text between the first "[" and the first "]"; empty when either is missing or out of order.
QString Bracketed(const QString& name) {
    // Example: in "A [B] 1999" open is 2 and close 4, so mid(3, 1) gives "B".
    const qsizetype open = name.indexOf(u'['), close = name.indexOf(u']');
    if (open < 0 || close < open) return {};
    return name.mid(open + 1, close - open - 1);
}

bool BracketsInOrder(const QString& name) {
    const qsizetype open = name.indexOf(u'['), close = name.indexOf(u']');
    return open >= 0 && close >= open;
}

bool BracketedPartValid(const QString& name) {
    const QString part = Bracketed(name);
    // The part must hold a non-blank character and be at most kMaxPartLength (30) characters.
    return !part.trimmed().isEmpty() && part.size() <= kMaxPartLength;
}

// Checks only that both or neither occur: "a (b" fails, while ")(" passes.
bool ParenthesesPaired(const QString& name) { return name.contains(u'(') == name.contains(u')'); }

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The characters from the fifth up to the blank before the first "[" (empty when there are none).
QString ArtistPart(const QString& fileName) {
    // In "101 Artist [Title].mp3" the "[" is at 11, so the length is 6 and mid(4, 6) gives
    // "Artist". With "[" at 4, as in "101 [Title].mp3", the length is -1 and the result is empty.
    const qsizetype length = fileName.indexOf(u'[') - 1 - 4;
    return length > 0 ? fileName.mid(4, length) : QString();
}

}  // namespace

bool FolderNameValid(const QString& name) {
    if (name.size() <= 7 || !BracketsInOrder(name) || !BracketedPartValid(name)) return false;
    const qsizetype open = name.indexOf(u'['), close = name.indexOf(u']');
    // After "]" there must be exactly five characters: the blank and the four year characters
    // tested below.
    if (name.size() - close - 1 != 5) return false;
    if (name.front() == u' ' || name.back() == u' ' || !ParenthesesPaired(name)) return false;
    if (open > 0 && name[open - 1] != u' ') return false;
    if (name[close - 1] == u' ' || name[open + 1] == u' ' || name.contains(u'_')) return false;
    const QString year = name.right(4);
    // The year's first digit must be 1 or 2 and its second 0 or 9.
    return name[name.size() - 5] == u' ' && (year[0] == u'1' || year[0] == u'2') &&
           (year[1] == u'0' || year[1] == u'9') && IsDigit(year[2]) && IsDigit(year[3]);
}

bool FileNameValid(const QString& name, const QString& folderName) {
    if (name.size() < 11 || !IsDigit(name[0]) || !IsDigit(name[1]) || !IsDigit(name[2]) || name[3] != u' ') return false;
    if (!BracketsInOrder(name) || !BracketedPartValid(name)) return false;
    const qsizetype extension = name.indexOf(QStringLiteral("]."));
    // "]." must be followed by exactly three characters, so the extension comes straight after the
    // title.
    if (extension < 0 || name.size() - extension - 2 != 3 || !ParenthesesPaired(name)) return false;
    const qsizetype open = name.indexOf(u'['), close = name.indexOf(u']');
    if (open == 0 || name[open - 1] != u' ' || name[close - 1] == u' ' || name[open + 1] == u' ') return false;
    if (name.contains(u'_') || ArtistPart(name).size() > kMaxPartLength) return false;
    // A folder starting with "[" is a various-artists folder: any artist part, even an empty one,
    // is accepted.
    if (folderName.startsWith(u'[')) return true;
    const qsizetype folderOpen = folderName.indexOf(u'[');
    // For "Artist [Album] 1999" folderOpen is 7 and left(6) is "Artist", which the file's artist
    // part must equal.
    return folderOpen >= 1 && ArtistPart(name) == folderName.left(folderOpen - 1);
}

CheckTagParts TagPartsOfNames(const QString& fileName, const QString& folderName) {
    CheckTagParts parts;
    parts.title = Bracketed(fileName);
    parts.artist = ArtistPart(fileName);
    parts.album = Bracketed(folderName);
    // The disc digit becomes the comment.
    parts.comment = fileName.left(1);
    parts.year = folderName.right(4);
    bool number = false;
    // For "103 ..." the characters "03" give track 3; characters that are not a number give -1.
    const int track = fileName.mid(1, 2).toInt(&number);
    parts.track = number ? track : -1;
    return parts;
}

}  // namespace velmora
