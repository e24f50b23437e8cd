/*
 * VolumeListRows reads each child of the root, one per volume, into a row of raw numbers and a
 * display name. Text formats one column of a row when it is shown. SortVolumeListRows reorders
 * rows with a three-way comparison per column on those raw numbers, so sizes, durations and dates
 * order numerically rather than as their formatted texts.
 */
#include "browser/VolumeList.h"

#include "browser/BrowserTexts.h"
#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "core/VolumeOperations.h"
#include "platform/LocaleTextOrder.h"

#include <algorithm>

namespace velmora {
namespace {

QString BitRateText(const VolumeListRow& row) {
    // A zero or negative duration gives an empty cell.
    if (row.duration <= 0) return {};
    // The rate is padded with zeros to three digits: 96 shows as "096".
    return QStringLiteral("%1").arg(EstimateBitrate(row.sizeKiB, row.duration), 3, 10, QLatin1Char('0')) +
           u' ' + MessageText(Msg::Kbps) + u' ' + MessageText(Msg::Abr);
}

double BitRateKey(const VolumeListRow& row) {
    // A zero duration gets key 0; otherwise the key is KiB per duration unit as a double, so it
    // needs no rounding.
    return row.duration == 0 ? 0.0 : double(row.sizeKiB) / double(row.duration);
}

}  // namespace

QString VolumeListRow::Text(VolumeListColumn column) const {
    switch (column) {
        case VolumeListColumn::Volume:
            return name;
        case VolumeListColumn::Date:
            return FormatVolumeDate(date);
        case VolumeListColumn::Size:
            return FormatListSize(sizeKiB);
        case VolumeListColumn::Duration:
            return FormatLongDuration(duration);
        case VolumeListColumn::BitRate:
            return BitRateText(*this);
        case VolumeListColumn::Drive:
            return drive;
    }
    return {};
}

std::vector<VolumeListRow> VolumeListRows(const CollectionTree& tree, bool fullPath) {
    std::vector<VolumeListRow> rows;
    // An empty tree returns no rows before ChildCount(0) asks about the root.
    if (tree.IsEmpty()) return rows;
    const int count = tree.ChildCount(0);
    rows.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row) {
        const Position volume = tree.Child(0, row);
        const std::string_view record = tree.Text(volume);
        RecordNumberFields numbers{};
        RecordNumbers(record, numbers);
        const std::string_view name = fullPath ? RecordName(record) : VolumeLabelPart(RecordName(record));
        // Field 0 is the size, 1 the duration and 4 the date; drive keeps its empty default for
        // the caller to fill.
        rows.push_back({volume, IsMarked(record), numbers[0], numbers[1], numbers[4], DisplayedName(name)});
    }
    return rows;
}

void SortVolumeListRows(std::vector<VolumeListRow>& rows, VolumeListColumn column, bool descending) {
    const LocaleTextOrder& order = LocaleTextOrder::System();
    const auto compare = [&](const VolumeListRow& a, const VolumeListRow& b) -> int {
        switch (column) {
            case VolumeListColumn::Volume:
                return order.Compare(a.name, b.name);
            case VolumeListColumn::Date:
                // (a > b) - (a < b) gives -1, 0 or 1 without a subtraction that could overflow.
                return (a.date > b.date) - (a.date < b.date);
            case VolumeListColumn::Size:
                return (a.sizeKiB > b.sizeKiB) - (a.sizeKiB < b.sizeKiB);
            case VolumeListColumn::Duration:
                return (a.duration > b.duration) - (a.duration < b.duration);
            case VolumeListColumn::BitRate:
                return (BitRateKey(a) > BitRateKey(b)) - (BitRateKey(a) < BitRateKey(b));
            case VolumeListColumn::Drive:
                return order.Compare(a.drive, b.drive);
        }
        return 0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const VolumeListRow& a, const VolumeListRow& b) {
        // Descending swaps the arguments rather than negating the result, so equal rows still
        // compare false both ways and keep their order.
        return descending ? compare(b, a) < 0 : compare(a, b) < 0;
    });
}

}  // namespace velmora
