/*
 * Converts file names between the bytes a file system gives and the form kept in the catalogue,
 * and joins converted names into paths. CatalogueName keeps a valid UTF-8 name that needs no
 * escape unchanged. Otherwise it writes control bytes, backslashes, leading or trailing spaces,
 * any '%' that would read as an escape, and bytes outside a valid UTF-8 character as '%' plus two
 * uppercase hex digits. DiskName reverses this, ShownName also replaces bytes that cannot be
 * shown, and the two path functions split on '/' or '\\' and convert each component.
 */
#include "platform/CatalogueNames.h"

#include "platform/Text.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr char kEscape = '%';

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int HexValue(char c) {
    if (c <= '9') return c - '0';
    // Expects a hex digit; OR-ing 0x20 lowercases 'A' to 'F', so 'B' becomes 'b' and gives 11.
    return (c | 0x20) - 'a' + 10;
}

bool StartsEscape(std::string_view text, std::size_t i) {
    // Needs both following characters to be hex digits: "%5C" starts an escape, "%5G" and a '%' in
    // the last two places do not.
    return text[i] == kEscape && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]);
}

// Length of the UTF-8 character whose lead byte is c; 0 for a byte that cannot lead one.
std::size_t SequenceLength(unsigned char c) {
    // Continuation bytes 0x80 to 0xBF and bytes from 0xF8 up lead nothing, so they return 0.
    if (c >= 0xC0 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF7) return 4;
    return 0;
}

void AppendEscaped(std::string& out, unsigned char byte) {
    static const char kHex[] = "0123456789ABCDEF";
    out += kEscape;
    // High nibble first, so a backslash (0x5C) becomes "%5C".
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

bool NeedsEscape(std::string_view name, std::size_t i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // A '%' is escaped only when it starts an escape: "100%" stays as it is, while "%41" becomes
    // "%2541", which reads back as "%41".
    return byte < ' ' || byte == '\\' || (byte == ' ' && (i == 0 || i + 1 == name.size())) ||
           StartsEscape(name, i);
}

bool IsStoredAsItIs(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (NeedsEscape(name, i)) return false;
    }
    // Names with nothing to change skip the byte-by-byte rebuild.
    return IsValidUtf8(name);
}

template <typename Function>
void ForEachComponent(std::string_view path, char separator, Function function) {
    while (!path.empty()) {
        const std::size_t end = std::min(path.find(separator), path.size());
        // Empty components from doubled, leading or trailing separators are skipped.
        if (end > 0) function(path.substr(0, end));
        path.remove_prefix(std::min(end + 1, path.size()));
    }
}

}  // namespace

std::string CatalogueName(std::string_view diskName) {
    if (IsStoredAsItIs(diskName)) return std::string(diskName);
    std::string name;
    name.reserve(diskName.size() + 8);
    std::size_t i = 0;
    while (i < diskName.size()) {
        const auto byte = static_cast<unsigned char>(diskName[i]);
        if (byte >= 0x80) {
            const std::size_t length = SequenceLength(byte);
            // A multi-byte character is kept only when it is whole and valid. Otherwise only its
            // lead byte is escaped and the bytes after it are examined on their own.
            if (length > 0 && i + length <= diskName.size() && IsValidUtf8(diskName.substr(i, length))) {
                name.append(diskName.substr(i, length));
                i += length;
            } else {
                AppendEscaped(name, byte);
                ++i;
            }
        } else {
            if (NeedsEscape(diskName, i)) {
                AppendEscaped(name, byte);
            } else {
                name += char(byte);
            }
            ++i;
        }
    }
    return name;
}

namespace {

// The runs between escapes are copied whole.
template <typename Bytes>
void AppendDiskName(Bytes& out, std::string_view catalogueName) {
    std::size_t plain = 0;  // the start of the run not yet copied
    for (std::size_t i = catalogueName.find(kEscape); i != std::string_view::npos;
         i = catalogueName.find(kEscape, i)) {
        // A '%' without two hex digits after it stays inside the plain run.
        if (!StartsEscape(catalogueName, i)) {
            ++i;
            continue;
        }
        out.append(catalogueName.data() + plain, decltype(out.size())(i - plain));
        // "%5C" gives 5*16+12 = 92, a backslash.
        out += char(HexValue(catalogueName[i + 1]) * 16 + HexValue(catalogueName[i + 2]));
        i += 3;
        plain = i;
    }
    // Copies whatever follows the last escape, or the whole name when there was none.
    out.append(catalogueName.data() + plain, decltype(out.size())(catalogueName.size() - plain));
}

}  // namespace

QByteArray DiskName(std::string_view catalogueName) {
    QByteArray name;
    name.reserve(qsizetype(catalogueName.size()));
    AppendDiskName(name, catalogueName);
    return name;
}

void ShownName(std::string_view catalogueName, std::string& out) {
    const auto isControl = [](unsigned char c) { return c < ' ' || c == 0x7F; };
    out.clear();
    AppendDiskName(out, catalogueName);
    // A decoded name that is valid UTF-8 and has no control characters is returned as it is.
    if (IsValidUtf8(out) && std::none_of(out.begin(), out.end(), isControl)) return;
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string shown;
    shown.reserve(out.size() + 8);
    for (std::size_t i = 0; i < out.size();) {
        const auto byte = static_cast<unsigned char>(out[i]);
        const std::size_t length = byte < 0x80 ? 1 : SequenceLength(byte);
        const std::string_view character = std::string_view(out).substr(i, length);
        // Each bad byte, including a sequence cut off at the end, is replaced by U+FFFD on its
        // own, and the scan moves on by one byte.
        if (length == 0 || character.size() < length || !IsValidUtf8(character) || isControl(byte)) {
            shown += kReplacement;
            ++i;
        } else {
            shown += character;
            i += length;
        }
    }
    out = std::move(shown);
}

std::string CataloguePathOf(std::string_view mountPoint, std::string_view path) {
    std::string cataloguePath;
    ForEachComponent(
        path.substr(mountPoint == "/" ? 0 : std::min(mountPoint.size(), path.size())), '/',
        [&](std::string_view component) { (cataloguePath += '\\') += CatalogueName(component); });
    return cataloguePath;
}

// One allocation per path: a name on disk is never longer than its stored form.
QByteArray DiskPathOf(const QByteArray& folder, std::string_view cataloguePath) {
    QByteArray path;
    path.reserve(folder.size() + 1 + qsizetype(cataloguePath.size()));
    path += folder;
    ForEachComponent(cataloguePath, '\\', [&](std::string_view component) {
        // A slash is added only when the path does not already end in one: folder "/media/usb/"
        // with "\Rock\a.mp3" gives "/media/usb/Rock/a.mp3", and an empty folder gives
        // "/Rock/a.mp3".
        if (!path.endsWith('/')) path += '/';
        AppendDiskName(path, component);
    });
    return path;
}

}  // namespace velmora
