/*
 * Sorts each chain of sibling rows in place by relinking nextSibling, so no row moves to another
 * parent. GroupSorter keeps one ReportValues for names and values, plus an entry buffer that it
 * reuses for every chain. SortReportRows sorts the top chain first, then walks every row by index
 * and sorts the chain below it, so each chain is sorted once. The comparison is fixed at
 * construction: when both folder and file rows are reported, rows with children come first and
 * names use the system order. Otherwise names use the case-sensitive order, with ties broken by
 * column values.
 */
#include "report/ReportSort.h"

#include "platform/LocaleTextOrder.h"
#include "report/ReportValues.h"

#include <algorithm>

namespace velmora {
namespace {

struct SortEntry {
    int row;
    bool leaf;  // no rows below it
    LocaleTextOrder::Key key;
};

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

class GroupSorter {
public:
    GroupSorter(ReportRows& rows, const CollectionTree& tree, const ReportOptions& options)
        : rows_(rows),
          values_(tree, rows, options),
          foldersFirst_(options.Rows(RowKind::Folder) && options.Rows(RowKind::File)),
          order_(foldersFirst_ ? LocaleTextOrder::System() : LocaleTextOrder::SystemCaseSensitive()) {}

    // Sorts the chain of siblings that begins at `first`; returns the new first.
    int Sort(int first) {
        entries_.clear();
        for (int row = first; row != kNoRow; row = At(row).nextSibling) {
            // Each name's key is made once per row, so the sort compares ready keys; leaf marks a
            // row with no rows below it.
            entries_.push_back({row, At(row).firstChild == kNoRow, order_.MakeKey(FromUtf8(values_.Name(At(row))))});
        }
        // A chain of zero or one row needs no relinking.
        if (entries_.size() < 2) return first;
        std::stable_sort(entries_.begin(), entries_.end(), [this](const SortEntry& a, const SortEntry& b) {
            if (foldersFirst_ && a.leaf != b.leaf) return !a.leaf;
            const int byName = LocaleTextOrder::Compare(a.key, b.key);
            // In folders-first mode, rows with equal names keep their earlier order because the
            // sort is stable; otherwise ties go on to the column values.
            if (byName != 0 || foldersFirst_) return byName < 0;
            return CompareValues(a.row, b.row) < 0;
        });
        // Rebuilds the chain in sorted order; the last entry has to end it, or its old link would
        // still point into the chain.
        for (std::size_t i = 0; i + 1 < entries_.size(); ++i) At(entries_[i].row).nextSibling = entries_[i + 1].row;
        At(entries_.back().row).nextSibling = kNoRow;
        return entries_.front().row;
    }

private:
    ReportRow& At(int row) { return rows_.rows[std::size_t(row)]; }

    // Rows of equal names: their values column by column, in the locale's order.
    int CompareValues(int a, int b) {
        values_.Fill(At(a), left_);
        values_.Fill(At(b), right_);
        for (std::size_t c = 0; c < left_.size(); ++c) {
            if (left_[c] == right_[c]) continue;
            // Identical texts are passed over; the first column whose texts differ in the locale
            // order decides.
            if (const int order = order_.Compare(FromUtf8(left_[c]), FromUtf8(right_[c])); order != 0) return order;
        }
        return 0;
    }

    ReportRows& rows_;
    const ReportValues values_;
    const bool foldersFirst_;
    const LocaleTextOrder& order_;
    std::vector<SortEntry> entries_;
    RowValueArray left_, right_;
};

}  // namespace

bool SortReportRows(ReportRows& rows, const CollectionTree& tree, const ReportOptions& options,
                    ReportProgress& progress) {
    GroupSorter sorter(rows, tree, options);
    rows.firstTopRow = sorter.Sort(rows.firstTopRow);
    // Row indices cover every row, so every child chain is sorted whatever the output order. A
    // stop leaves some chains sorted and some not, but all of them are still well-formed lists.
    for (int row = 0; row < rows.Count(); ++row) {
        if (progress.StopRequested()) return false;
        progress.ProgressChanged(row, rows.Count() - 1);
        ReportRow& r = rows.rows[std::size_t(row)];
        if (r.firstChild != kNoRow) r.firstChild = sorter.Sort(r.firstChild);
    }
    return true;
}

}  // namespace velmora
