/*
 * Sorts a result window's rows in place by one column. SortResultRows uses the numeric sort only
 * when the caller asks for it and ResultTexts marks the column as numeric; otherwise the rows sort
 * by their shown text through locale sort keys. Both paths keep equal rows in their previous
 * order.
 */
#include "search/ResultOrder.h"

#include "platform/LocaleTextOrder.h"

#include <algorithm>

namespace velmora {
namespace {

void SortByNumbers(std::vector<Position>& rows, const ResultTexts& texts, ResultColumn column,
                   bool descending) {
    struct Entry {
        double number;
        Position row;
        std::size_t position;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        entries.push_back({texts.SortNumber(column, rows[i]), rows[i], i});
    // Ties fall back to the original index, which makes std::sort stable; descending flips only
    // the number comparison, so equal numbers keep their order in both directions.
    std::sort(entries.begin(), entries.end(), [descending](const Entry& a, const Entry& b) {
        if (a.number != b.number) return (a.number < b.number) != descending;
        return a.position < b.position;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = entries[i].row;
}

void SortByTexts(std::vector<Position>& rows, const ResultTexts& texts, ResultColumn column,
                 bool descending) {
    const LocaleTextOrder& order = LocaleTextOrder::System();
    std::vector<QString> shown;
    shown.reserve(rows.size());
    for (const Position p : rows) shown.push_back(texts.Text(column, p));
    const std::vector<LocaleTextOrder::Key> keys = order.MakeKeys(shown);
    // The copy is needed because StableOrder returns indices into the original order, while rows
    // is overwritten in the loop below.
    const std::vector<Position> unsorted = rows;
    const std::vector<std::size_t> sorted = LocaleTextOrder::StableOrder(keys, descending);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = unsorted[sorted[i]];
}

}  // namespace

void SortResultRows(std::vector<Position>& rows, const ResultTexts& texts, ResultColumn column, bool numeric,
                    bool descending) {
    if (numeric && ResultTexts::SortsByNumber(column)) {
        SortByNumbers(rows, texts, column, descending);
    } else {
        SortByTexts(rows, texts, column, descending);
    }
}

}  // namespace velmora
