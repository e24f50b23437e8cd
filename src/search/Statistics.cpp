/*
 * Builds the statistics rows: sizes and durations are converted into gigabytes, hours and kbit/s,
 * rounded halves to even, and formatted with the locale's decimal separator.
 */
#include "search/Statistics.h"

#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "search/CollectionTotals.h"
#include "platform/LocaleInfo.h"
#include "platform/RoundHalfEven.h"

#include <cstdlib>

namespace velmora {
namespace {

// scaled (a value times scale) rounded to an integer (halves to even) and divided by scale, in
// general number format: at most 15 significant digits, no trailing zeros, the locale's decimal
// separator.
QString GeneralNumber(double scaled, double scale) {
    // With a scale of 100, 1.235 scaled to 123.5 rounds to 124 and shows as 1.24, while 1.5 shows
    // as "1.5" with no trailing zero.
    const double value = double(RoundHalfEven(scaled)) / scale;
    return QString::number(value, 'g', 15).replace(u'.', DecimalSeparator());
}

QString WithUnit(const QString& figure, Msg unit) { return figure + u' ' + MessageText(unit); }

}  // namespace

std::array<StatisticRow, 7> CollectionStatistics(const CollectionTree& tree) {
    const CollectionTotals totals = ReadCollectionTotals(tree);
    const double size = double(totals.sizeKiB);
    const double duration = double(totals.duration);
    // 1 KiB is 8.192 kbit, so 1000 KiB over 64 s gives 8192 / 64 = 128. A total duration of zero
    // or below gives "0".
    const QString bitRate =
        duration <= 0 ? QStringLiteral("0") : QString::number(RoundHalfEven(size * 8 * 1.024 / duration));
    return {{
        {MessageText(Msg::TotalSize), WithUnit(GeneralNumber(size / 1048576 * 100, 100), Msg::Gigabytes)},
        {MessageText(Msg::TotalDuration), WithUnit(GeneralNumber(std::abs(duration) / 360, 10), Msg::Hours)},
        {MessageText(Msg::AverageBitRate), WithUnit(bitRate, Msg::Kbps)},
        {MessageText(Msg::VolumeCount), WithUnit(QString::number(totals.volumes), Msg::Volumes)},
        {MessageText(Msg::FolderCount), WithUnit(QString::number(CountFolders(tree)), Msg::Folders)},
        {MessageText(Msg::FileCount), WithUnit(QString::number(totals.files), Msg::Files)},
        {MessageText(Msg::LastChange), FormatVolumeDate(totals.lastChange)},
    }};
}

int CountFolders(const CollectionTree& tree) {
    int folders = 0;
    // Walks every position, since the header gives no folder count.
    for (Position p = 0; p < tree.Count(); ++p) {
        if (tree.Level(p) >= 2 && tree.HasChildren(p)) ++folders;
    }
    return folders;
}

}  // namespace velmora
