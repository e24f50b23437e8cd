/*
 * Builds the six status-bar texts, either for one item from its own record numbers or for a
 * selection from their sums. Both paths read a record's number fields through Numbers and fill
 * slots 0 to 5 of a StatusTexts, so that slot order is shared with whoever shows the texts.
 */
#include "core/StatusTexts.h"

#include "core/BrowserTexts.h"
#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"

#include <cstdlib>

namespace velmora {
namespace {

// Parses the number fields of the record at a position; fields the record does not carry stay zero
// from the value-initialised array.
RecordNumberFields Numbers(const CollectionTree& tree, Position position) {
    RecordNumberFields n{};
    RecordNumbers(tree.Text(position), n);
    return n;
}

QString DurationText(std::int64_t seconds) { return FormatLongDuration(seconds) + u' ' + MessageText(64); }

QString WithUnit(std::int64_t number, int unitMessage) {
    return QString::number(number) + u' ' + MessageText(unitMessage);
}

QString RateText(int kindMessage, std::int64_t rate) {
    return MessageText(kindMessage) + u' ' + QString::number(rate) + u' ' + MessageText(67);
}

// Climbs parents until level 1, giving the volume an item lies in: a level-3 item returns its
// level-1 ancestor, while a volume or the root returns itself.
Position VolumeOf(const CollectionTree& tree, Position position) {
    while (tree.Level(position) > 1) position = tree.Parent(position);
    return position;
}

}  // namespace

StatusTexts ItemStatusTexts(const CollectionTree& tree, Position item) {
    const RecordNumberFields n = Numbers(tree, item);
    // N2 may be negative, so its magnitude is the duration shown; the sign only chooses the rate
    // text further down.
    const std::int64_t duration = std::abs(std::int64_t(n[1]));
    const std::int64_t estimate = EstimateBitrate(n[0], n[1]);
    StatusTexts texts;
    texts[0] = FormatStatusSize(n[0]);
    texts[1] = DurationText(duration);
    // An item with children shows counts from N3 and N4 and the date from its volume's N5. A leaf
    // shows its own N3 times ten, a channel mode and a description.
    if (tree.HasChildren(item)) {
        texts[2] = RateText(65, estimate);
        texts[3] = WithUnit(n[2], 68);
        texts[4] = WithUnit(n[3], 69);
        texts[5] = FormatVolumeDate(Numbers(tree, VolumeOf(tree, item))[4]);
    } else {
        // A negative N2 labels the plain estimate with message 66; otherwise the rate is
        // SnapBitrate's adjustment of the estimate using N3 to N6.
        texts[2] = n[1] < 0 ? RateText(66, estimate)
                            : RateText(148, SnapBitrate(estimate, n[2], n[3], n[4], n[5]));
        texts[3] = WithUnit(std::int64_t(n[2]) * 10, 70);
        texts[4] = ChannelModeName(n[3]);
        texts[5] = FormatDescription(n[4], n[5]);
    }
    return texts;
}

StatusTexts SelectionStatusTexts(const CollectionTree& tree, const std::vector<Position>& items) {
    // Sums sizes and absolute durations, and counts items with children as folders and the rest as
    // files: 5 items, 2 of them with children, give 2 and 3, and slot 5 shows 5.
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
    // With no total duration there is no rate to derive, and slot 2 keeps its default value.
    if (duration > 0) texts[2] = RateText(65, EstimateBitrate(size, duration));
    texts[3] = WithUnit(folders, 68);
    texts[4] = WithUnit(std::int64_t(items.size()) - folders, 69);
    texts[5] = WithUnit(std::int64_t(items.size()), 218);
    return texts;
}

}  // namespace velmora
