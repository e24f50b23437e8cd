/*
 * Gives each caption of a menu an accelerator. Its positions are tried in a fixed preference
 * order, and the first whose case-folded character no earlier caption has taken is used. Captions
 * are handled in list order, so earlier ones win a shared character. WithoutMnemonic removes the
 * marking again.
 */
#include "browser/MenuMnemonics.h"

#include <QSet>

namespace velmora {
namespace {

// Positions of the caption in the order they are tried as its accelerator.
QList<qsizetype> Candidates(const QString& caption) {
    QList<qsizetype> first, wordStarts, lettersAndDigits, others;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        // Blanks, the caption's own "&" and low surrogates are never candidates, so a surrogate
        // pair is tried once, at its high half.
        if (c.isSpace() || c == u'&' || c.isLowSurrogate()) continue;
        if (!c.isLetterOrNumber()) {
            others.append(i);
        } else if (i == 0) {
            first.append(i);
        } else if (!caption[i - 1].isLetterOrNumber()) {
            wordStarts.append(i);
        } else {
            lettersAndDigits.append(i);
        }
    }
    return first + wordStarts + lettersAndDigits + others;
}

QString Escaped(const QString& text) {
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

QStringList WithMnemonics(const QStringList& captions) {
    QSet<QString> taken;
    QStringList result;
    result.reserve(captions.size());
    for (const QString& caption : captions) {
        QString marked = Escaped(caption);
        for (const qsizetype i : Candidates(caption)) {
            // A high surrogate takes its partner into the key, and case folding makes "F" and "f"
            // the same key.
            const qsizetype length = caption[i].isHighSurrogate() ? 2 : 1;
            const QString key = caption.mid(i, length).toCaseFolded();
            if (taken.contains(key)) continue;
            taken.insert(key);
            // Both halves are escaped apart, so only the inserted "&" stays single: "A&B" marked
            // at 0 becomes "&A&&B".
            marked = Escaped(caption.left(i)) + u'&' + Escaped(caption.mid(i));
            break;
        }
        result.append(marked);
    }
    return result;
}

QString WithoutMnemonic(const QString& caption) {
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;  // "&x" is x, "&&" is "&"
        plain.append(caption[i]);
    }
    return plain;
}

}  // namespace velmora
