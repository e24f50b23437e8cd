/*
 * Builds the six status bar texts from the numeric fields of records in the collection tree. A
 * single item reads its own record, and a volume or folder also reads its volume's record for the
 * date. A selection sums size and duration over its items and counts those with children as
 * folders. Fields are read by index and formatted with the shared size, duration and rate helpers.
 */
#include "browser/StatusTexts.h"

#include "browser/BrowserTexts.h"
#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"

#include <cstdlib>

namespace velmora {
namespace {

RecordNumberFields Numbers(const CollectionTree& tree, Position position) {
    RecordNumberFields n{};
    RecordNumbers(tree.Text(position), n);
    return n;
}

QString DurationText(std::int64_t seconds) {
    return FormatLongDuration(seconds) + u' ' + MessageText(Msg::HoursMinutesSeconds);
}

QString WithUnit(std::int64_t number, Msg unitMessage) {
    return QString::number(number) + u' ' + MessageText(unitMessage);
}

QString RateText(Msg kindMessage, std::int64_t rate) {
    return MessageText(kindMessage) + u' ' + QString::number(rate) + u' ' + MessageText(Msg::Kbps);
}

Position VolumeOf(const CollectionTree& tree, Position position) {
    while (tree.Level(position) > 1) position = tree.Parent(position);
    return position;
}

}  // namespace

StatusTexts ItemStatusTexts(const CollectionTree& tree, Position item) {
    const RecordNumberFields n = Numbers(tree, item);
    // A negative n[1] marks a file as VBR at the branch below, so the duration uses its absolute
    // value.
    const std::int64_t duration = std::abs(std::int64_t(n[1]));
    const std::int64_t estimate = EstimateBitrate(n[0], n[1]);
    StatusTexts texts;
    texts[0] = FormatStatusSize(n[0]);
    texts[1] = DurationText(duration);
    if (tree.HasChildren(item)) {
        texts[2] = RateText(Msg::Abr, estimate);
        texts[3] = WithUnit(n[2], Msg::Folders);
        texts[4] = WithUnit(n[3], Msg::Files);
        // VolumeOf climbs to the level-1 ancestor; field 4 of that record is formatted as the
        // date.
        texts[5] = FormatVolumeDate(Numbers(tree, VolumeOf(tree, item))[4]);
    } else {
        texts[2] = n[1] < 0 ? RateText(Msg::Vbr, estimate)
                            : RateText(Msg::Cbr, SnapBitrate(estimate, n[2], n[3], n[4], n[5]));
        // The stored rate is multiplied by 10 for the Hz text: a stored 4410 shows as "44100"
        // followed by the unit.
        texts[3] = WithUnit(std::int64_t(n[2]) * 10, Msg::Hz);
        texts[4] = ChannelModeName(n[3]);
        texts[5] = FormatDescription(n[4], n[5]);
    }
    return texts;
}

StatusTexts SelectionStatusTexts(const CollectionTree& tree, const std::vector<Position>& items) {
    std::int64_t size = 0;
    std::int64_t duration = 0;
    std::int64_t folders = 0;
    for (const Position item : items) {
        const RecordNumberFields n = Numbers(tree, item);
        size += n[0];
        duration += std::abs(std::int64_t(n[1]));
        if (tree.HasChildren(item)) ++folders;
    }
    StatusTexts texts;
    texts[0] = FormatStatusSize(size);
    texts[1] = DurationText(duration);
    // The rate panel stays empty when the summed duration is 0.
    if (duration > 0) texts[2] = RateText(Msg::Abr, EstimateBitrate(size, duration));
    texts[3] = WithUnit(folders, Msg::Folders);
    // Files are all items without children: 5 items of which 2 have children give 2 folders and 3
    // files.
    texts[4] = WithUnit(std::int64_t(items.size()) - folders, Msg::Files);
    texts[5] = WithUnit(std::int64_t(items.size()), Msg::Objects);
    return texts;
}

}  // namespace velmora
