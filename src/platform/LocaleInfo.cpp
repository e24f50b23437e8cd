#include "platform/LocaleInfo.h"

#include <QLocale>

namespace velmora {

QString DateSeparator() {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // The C locale's short format is "d MMM yyyy": a blank is no separator, so "/" stands in.
    for (const QChar c : format) {
        if (!c.isLetter() && !c.isSpace() && c != u'\'') return QString(c);
    }
    return QStringLiteral("/");
}

QString DecimalSeparator() { return QLocale::system().decimalPoint(); }

QString LocaleLanguageName() {
    const QStringList languages = QLocale::system().uiLanguages();
    const QLocale locale = languages.isEmpty() ? QLocale::system() : QLocale(languages.first());
    return QLocale::languageToString(locale.language());
}

}  // namespace velmora
