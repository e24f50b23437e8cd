#pragma once

// The order of texts in a locale with case ignored: names in the file list, folders of a scan,
// volumes of a sort, rows of a report or a result window. A locale with collation rules orders
// by them (through ICU, as Qt's collator does); the C locale compares UTF-16 code units, of the
// texts case folded unless case counts. Either way a text becomes a key of bytes once, so that
// sorting many texts compares bytes only.

#include <QLocale>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct UCollator;

namespace velmora {

class LocaleTextOrder {
  public:
    // A text prepared for many comparisons: keys compare as their texts do, byte by byte.
    struct Key {
        std::string bytes;
    };

    explicit LocaleTextOrder(const QLocale& locale, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);
    ~LocaleTextOrder();
    LocaleTextOrder(const LocaleTextOrder&) = delete;
    LocaleTextOrder& operator=(const LocaleTextOrder&) = delete;

    // The user's locale, one instance per thread (a collator is not shared between threads).
    static const LocaleTextOrder& System();
    // The same with case taken into account (upper and lower case in the locale's order).
    static const LocaleTextOrder& SystemCaseSensitive();

    Key MakeKey(const QString& text) const;
    // The keys of many texts, made on several threads when there are enough of them.
    std::vector<Key> MakeKeys(const std::vector<QString>& texts) const;
    // The key of the C locale's case-folded order, whatever the locale.
    static Key FoldedKey(const QString& text);

    // Below, at or above 0 as a comes before, with or after b.
    static int Compare(const Key& a, const Key& b);
    int Compare(const QString& a, const QString& b) const;

    // The positions 0..n-1 of the keys in their order (reversed when descending); equal keys keep
    // their relative order either way.
    static std::vector<std::size_t> StableOrder(const std::vector<Key>& keys, bool descending);

  private:
    QLocale locale_;
    Qt::CaseSensitivity sensitivity_;
    UCollator* collator_ = nullptr;  // null: the C locale's order
};

}  // namespace velmora
