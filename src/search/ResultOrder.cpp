#include "search/ResultOrder.h"

#include "platform/LocaleTextOrder.h"

#include <algorithm>
#include <numeric>

namespace velmora {
namespace {

template <typename Key, typename Compare>
void SortByKeys(std::vector<Position>& rows, const std::vector<Key>& keys, Compare compare, bool descending) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = compare(keys[a], keys[b]);
        return descending ? c > 0 : c < 0;
    });
    std::vector<Position> sorted(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = rows[order[i]];
    rows = std::move(sorted);
}

}  // namespace

void SortResultRows(std::vector<Position>& rows, const ResultTexts& texts, ResultColumn column, bool numeric,
                    bool descending) {
    if (numeric && ResultTexts::SortsByNumber(column)) {
        std::vector<double> keys(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = texts.SortNumber(column, rows[i]);
        SortByKeys(rows, keys, [](double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }, descending);
        return;
    }
    const LocaleTextOrder& order = LocaleTextOrder::System();
    std::vector<LocaleTextOrder::Key> keys;
    keys.reserve(rows.size());
    for (const Position p : rows) keys.push_back(order.MakeKey(texts.Text(column, p)));
    SortByKeys(rows, keys, [](const LocaleTextOrder::Key& a, const LocaleTextOrder::Key& b) {
        return LocaleTextOrder::Compare(a, b);
    }, descending);
}

}  // namespace velmora
