#pragma once

// The order of texts in a locale with case ignored: names in the file list, folders of a scan,
// volumes of a sort. Qt's collator ignores case only where the locale has collation rules; the C
// locale compares code points and there the texts are case folded instead.

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>

#include <optional>

namespace velmora {

class LocaleTextOrder {
public:
    // A text prepared for many comparisons: made once per text when sorting.
    struct Key {
        QString folded;                            // the C locale: the text (case folded unless sensitive)
        std::optional<QCollatorSortKey> collated;  // any other locale: its collation key
    };

    explicit LocaleTextOrder(const QLocale& locale, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);
    // The user's locale, one instance per thread (a collator is not shared between threads).
    static const LocaleTextOrder& System();
    // The same with case taken into account (upper and lower case in the locale's order).
    static const LocaleTextOrder& SystemCaseSensitive();

    Key MakeKey(QString text) const;
    // Below, at or above 0 as a comes before, with or after b.
    static int Compare(const Key& a, const Key& b);
    int Compare(const QString& a, const QString& b) const;

private:
    bool collates_;
    Qt::CaseSensitivity sensitivity_;
    QCollator collator_;
};

}  // namespace velmora
