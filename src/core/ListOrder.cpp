/*
 * Builds sort keys for list rows and sorts row indices by them. Folders come before files, then
 * rows are ordered by text. The first column compares locale collation keys, Size and BitRate
 * columns compare folded text length before the text itself, and other columns compare folded text
 * only. Descending reverses every result, folder placement included.
 */
#include "core/ListOrder.h"

#include "core/ColumnSlots.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace velmora {
namespace {

const QCollator& CaptionCollator() {
    // Built once, from the system locale in effect at the first call.
    static const QCollator collator = [] {
        QCollator c(QLocale::system());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int Sign(qsizetype value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace

ListOrder::ListOrder(int kind, bool firstColumn, bool descending)
    : firstColumn_(firstColumn),
      lengthFirst_(kind == int(ColumnKind::Size) || kind == int(ColumnKind::BitRate)),
      descending_(descending) {}

ListOrder::Key ListOrder::MakeKey(bool folder, const QString& shownText) const {
    // Only the first column computes a collation key, and it does so once per key rather than on
    // each comparison.
    if (firstColumn_) return {folder, QString(), CaptionCollator().sortKey(shownText.toCaseFolded())};
    return {folder, shownText.toCaseFolded(), std::nullopt};
}

int ListOrder::Compare(const Key& a, const Key& b) const {
    int result;
    if (a.folder != b.folder) {
        result = a.folder ? -1 : 1;
    } else if (firstColumn_) {
        result = Sign(a.caption->compare(*b.caption));
    } else if (lengthFirst_ && a.folded.size() != b.folded.size()) {
        result = Sign(a.folded.size() - b.folded.size());
    } else {
        result = Sign(a.folded.compare(b.folded));
    }
    return descending_ ? -result : result;
}

std::vector<int> ListOrder::Sorted(const std::vector<Key>& keys) const {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps equal keys in input order, and the result lists key indices in sorted
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Compare(keys[size_t(a)], keys[size_t(b)]) < 0; });
    return order;
}

}  // namespace velmora
