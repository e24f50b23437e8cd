/*
 * Builds renamed file names by expanding "%0N" references with tag texts, cleaning the result with
 * the replacement table, trimming it and appending the current extension; FieldAt alone recognises
 * references, for both PatternHasField and ExpandPattern.
 */
#include "tools/NameBuilder.h"

#include "platform/Text.h"

namespace velmora {
namespace {

// The tag index of a field reference at position at of the pattern, or -1.
int FieldAt(std::string_view pattern, std::size_t at) {
    // Three characters are needed from at, so a "%0" at the very end is not a reference.
    if (at + 2 >= pattern.size() || pattern[at] != '%' || pattern[at + 1] != '0') return -1;
    const char digit = pattern[at + 2];
    // '1' to '6' give indexes 0 to 5, so "%04" reads texts[3].
    return digit >= '1' && digit <= '6' ? digit - '1' : -1;
}

}  // namespace

bool PatternHasField(std::string_view pattern) {
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (FieldAt(pattern, at) >= 0) return true;
    }
    return false;
}

std::string ExpandPattern(std::string_view pattern, const RecordTextFields& texts) {
    std::string expanded;
    for (std::size_t at = 0; at < pattern.size();) {
        if (const int field = FieldAt(pattern, at); field >= 0) {
            expanded += texts[std::size_t(field)];
            // Skips the whole "%0N"; with track "3" and title "Intro", "%04 - %01" gives "3 -
            // Intro".
            at += 3;
        } else {
            expanded += pattern[at++];
        }
    }
    return expanded;
}

QByteArray FileExtension(const QByteArray& fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot < 0 ? QByteArray() : fileName.mid(dot);
}

bool IsNameInFolder(const QByteArray& fileName) {
    return !fileName.isEmpty() && fileName != "." && fileName != ".." && !fileName.contains('/') &&
           !fileName.contains('\0');
}

std::optional<QByteArray> BuildFileName(const QByteArray& currentName, const RecordTextFields& texts,
                                        std::string_view pattern, const ReplacementTable& table) {
    const std::optional<std::string> replaced = ApplyReplacementTable(ExpandPattern(pattern, texts), table);
    if (!replaced) return std::nullopt;
    // Only the stem is trimmed and tested for emptiness, so a name of blanks plus ".mp3" is
    // refused.
    const std::string_view stem = TrimBlanksAndControls(*replaced);
    if (stem.empty()) return std::nullopt;
    const QByteArray name = QByteArray(stem.data(), qsizetype(stem.size())) + FileExtension(currentName);
    // The check covers the extension too.
    if (!IsNameInFolder(name)) return std::nullopt;
    return name;
}

}  // namespace velmora
