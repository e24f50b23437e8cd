/*
 * Builds one sort key per row and orders row indices by those keys. MakeKey takes a locale
 * collation key for the first column and a case-folded key otherwise. CompareTexts can compare
 * lengths before texts. Sorted separates folders from files, then sorts each group with the same
 * comparison, and the descending flag flips both steps.
 */
#include "browser/ListOrder.h"

#include "browser/ColumnSlots.h"

#include <algorithm>
#include <numeric>

namespace velmora {
namespace {

int Sign(qsizetype value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace

ListOrder::ListOrder(int kind, bool firstColumn, bool descending)
    : textOrder_(LocaleTextOrder::System()),
      firstColumn_(firstColumn),
      lengthFirst_(!firstColumn && (kind == int(ColumnKind::Size) || kind == int(ColumnKind::BitRate))),
      descending_(descending) {}

ListOrder::Key ListOrder::MakeKey(bool folder, const QString& shownText) const {
    if (firstColumn_) return {folder, textOrder_.MakeKey(shownText), shownText.size()};
    return {folder, LocaleTextOrder::FoldedKey(shownText), shownText.size()};
}

int ListOrder::CompareTexts(const Key& a, const Key& b) const {
    // Sign turns the qsizetype difference into -1, 0 or 1, so the int result cannot be cut short.
    if (lengthFirst_ && a.length != b.length) return Sign(a.length - b.length);
    return LocaleTextOrder::Compare(a.text, b.text);
}

std::vector<int> ListOrder::Sorted(const std::vector<Key>& keys) const {
    std::vector<int> order(keys.size());
    // Indices start in input order, so the stable steps below keep rows with equal keys in that
    // order.
    std::iota(order.begin(), order.end(), 0);
    // Folders and files apart first, so that the many comparisons of the sort see texts only.
    const auto filesBegin = std::stable_partition(
        order.begin(), order.end(), [&](int i) { return keys[size_t(i)].folder != descending_; });
    // The partition above kept rows whose folder flag differs from descending_ in front: folders
    // when ascending, files when descending. before flips CompareTexts for descending, and a
    // result of 0 stays a tie either way.
    const auto before = [&](int a, int b) {
        const int result = CompareTexts(keys[size_t(a)], keys[size_t(b)]);
        return descending_ ? result > 0 : result < 0;
    };
    std::stable_sort(order.begin(), filesBegin, before);
    std::stable_sort(filesBegin, order.end(), before);
    return order;
}

}  // namespace velmora
