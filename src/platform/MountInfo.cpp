/*
 * Parses the kernel's mount table into Mount records, given in the order mount point, source,
 * type. Each line is split on blanks. The mount point is field 4, and the type and source are the
 * two fields after the "-" that ends the variable list of optional fields. Octal escapes are
 * decoded, and the bytes are read as UTF-8.
 */
#include "platform/MountInfo.h"

#include <QFile>

namespace velmora {
namespace {

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// The kernel writes blank, tab, line feed and backslash in paths as "\ooo".
QString Unescape(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded, for example "\040" as 4*64 +
        // 0 + 0 = 32, a blank. Anything else is copied as is.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
            IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
            text += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t begin = 0;
    while (begin < line.size()) {
        std::size_t end = line.find(' ', begin);
        if (end == std::string_view::npos) end = line.size();
        // Runs of blanks produce no empty fields.
        if (end > begin) fields.push_back(line.substr(begin, end - begin));
        begin = end + 1;
    }
    return fields;
}

}  // namespace

std::vector<Mount> ParseMountInfo(std::string_view text) {
    // id parent major:minor root mount-point options [optional fields...] - type source super-options
    constexpr std::size_t kMountPointField = 4;
    constexpr std::size_t kFirstOptionalField = 6;
    std::vector<Mount> mounts;
    while (!text.empty()) {
        // A last line without a line feed still counts as a line.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::vector<std::string_view> fields = SplitFields(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        // The search for "-" starts after the six fixed fields.
        std::size_t separator = kFirstOptionalField;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        // A line with no "-", or with fewer than two fields after it, is skipped; an empty line is
        // one example.
        if (separator + 2 >= fields.size()) continue;
        mounts.push_back({Unescape(fields[kMountPointField]), Unescape(fields[separator + 2]),
                          Unescape(fields[separator + 1])});
    }
    return mounts;
}

std::vector<Mount> ReadMountInfo() {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // An unreadable table yields an empty list.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = file.readAll();
    return ParseMountInfo(std::string_view(text.constData(), std::size_t(text.size())));
}

}  // namespace velmora
