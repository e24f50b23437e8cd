/*
 * Wraps text for fixed-width windows. It turns CR LF and lone CR into LF, splits at LF and wraps
 * each line on its own with WrapLine. All of the output goes into one string.
 */
#include "browser/TextWrap.h"

#include <QList>
#include <QStringView>

namespace velmora {
namespace {

bool BreaksAfter(QChar c) {
    static constexpr QStringView kBreakCharacters = u" !)*+-.:;?\\]_}";
    return kBreakCharacters.contains(c);
}

void WrapLine(QStringView line, int maxColumns, QString& out) {
    while (line.size() > maxColumns) {
        qsizetype cut = -1;
        // Looks back from the limit for the last break character within maxColumns; cut counts the
        // characters kept, so the break character ends the line.
        for (qsizetype i = maxColumns; i > 0; --i) {
            if (BreaksAfter(line[i - 1])) {
                cut = i;
                break;
            }
        }
        if (cut < 0) {  // no opportunity within the limit: take the word up to its first one
            for (qsizetype i = maxColumns; i < line.size(); ++i) {
                if (BreaksAfter(line[i])) {
                    cut = i + 1;
                    break;
                }
            }
            // When the run has no break character, or its first one is the last character, the
            // rest stays whole and wrapping of this line stops.
            if (cut < 0 || cut >= line.size()) break;
        }
        // Trailing blanks are dropped before the newline and leading blanks of the next piece are
        // skipped, so a break at a blank leaves no space on either side.
        out += line.first(cut);
        while (out.endsWith(u' ')) out.chop(1);
        out += u'\n';
        line = line.sliced(cut);
        while (!line.isEmpty() && line.front() == u' ') line = line.sliced(1);
    }
    out += line;
}

}  // namespace

QString WrapText(const QString& text, int maxColumns) {
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QString out;
    // Reserves about one extra character per expected break; qMax keeps the division valid when
    // maxColumns is 0 or less.
    out.reserve(normalized.size() + normalized.size() / qMax(1, maxColumns) + 1);
    const auto lines = QStringView(normalized).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) out += u'\n';
        WrapLine(lines[i], maxColumns, out);
    }
    return out;
}

}  // namespace velmora
