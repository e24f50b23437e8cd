/*
 * Decodes and edits the packed integers of the column slots, and gives each column kind its
 * header, default width and widest sample texts. VisibleColumns splits each positive slot value
 * into kind, alignment and width. SlotWithWidth writes a new width back without touching the other
 * digits. ColumnChoices and ApplyColumnChoices carry slots 1 to 12 to the columns dialog and back,
 * changing only the sign of each value.
 */
#include "browser/ColumnSlots.h"

#include "browser/BrowserTexts.h"
#include "core/DerivedValues.h"
#include "core/Messages.h"

#include <cstdlib>

namespace velmora {

int DefaultColumnWidth(int kind) {
    // There is one width per ColumnKind in enum order, starting with the wide Name column.
    static constexpr std::array<int, kColumnKindCount> kWidths{250, 80, 80, 100, 100, 100, 100,
                                                               100, 100, 100, 70,  70,  100};
    return kind >= 0 && kind < kColumnKindCount ? kWidths[std::size_t(kind)] : 0;
}

QStringList ColumnSampleTexts(int kind) {
    QStringList texts{ColumnHeader(kind)};
    const QString kbps = u' ' + MessageText(Msg::Kbps) + u' ';
    switch (ColumnKind(kind)) {
        case ColumnKind::Size: texts << FormatListSize(9999 * 1024 + 1013); break;  // 9999.99 Mb
        case ColumnKind::Duration: texts << FormatLongDuration(99 * 3600 + 59 * 60 + 59); break;
        case ColumnKind::BitRate:
            // Every bit-rate mode's text is offered, so the widest of them in the font sets the
            // width.
            for (const Msg mode : {Msg::Abr, Msg::Vbr, Msg::Cbr}) texts << QStringLiteral("1411") + kbps + MessageText(mode);
            break;
        case ColumnKind::SampleRate: texts << QStringLiteral("48000 ") + MessageText(Msg::Hz); break;
        case ColumnKind::ChannelMode:
            for (int mode = 1; mode <= 4; ++mode) texts << ChannelModeName(mode);
            break;
        case ColumnKind::Type:
            for (const int version : {1, 2, 3}) texts << FormatDescription(version, 3);
            texts << MessageText(Msg::Folder);
            break;
        case ColumnKind::Track: texts << QStringLiteral("00"); break;
        case ColumnKind::Year: texts << QStringLiteral("0000"); break;
        default: break;  // names and tag texts: any length
    }
    return texts;
}

Qt::Alignment QtAlignment(ColumnAlignment alignment) {
    switch (alignment) {
        case ColumnAlignment::Centred: return Qt::AlignHCenter | Qt::AlignVCenter;
        case ColumnAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
        case ColumnAlignment::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

ColumnAlignment SlotAlignment(int value) {
    // The millions digit holds the alignment; 1, 0 or any other digit gives left.
    switch (value / 1000000) {
        case 2:
            return ColumnAlignment::Centred;
        case 3:
            return ColumnAlignment::Right;
        default:
            return ColumnAlignment::Left;
    }
}

std::vector<VisibleColumn> VisibleColumns(const ColumnSlotValues& values) {
    std::vector<VisibleColumn> columns;
    for (int slot = 0; slot < int(values.size()); ++slot) {
        const int value = values[size_t(slot)];
        // Hidden slots (negative) and empty ones (0) give no column. The slot number is kept, so
        // later edits reach the right slot.
        if (value <= 0) continue;
        // For example, 2070150 gives kind 7 (Title), centred, 150 pixels wide.
        columns.push_back({slot, SlotKind(value), SlotAlignment(value), SlotWidth(value)});
    }
    return columns;
}

// 2070150 with width 1200 gives 2070000 + 200 = 2070200; a negative width counts by its absolute
// value.
int SlotWithWidth(int value, int width) { return value / 1000 * 1000 + std::abs(width) % 1000; }

QString ColumnHeader(int kind) {
    static constexpr std::array<Msg, kColumnKindCount> kHeaderMessages{
        Msg::Name,  Msg::Size,   Msg::Duration, Msg::BitRate, Msg::SampleRate, Msg::ChannelMode, Msg::Type,
        Msg::Title, Msg::Artist, Msg::Album,    Msg::Track,   Msg::Year,       Msg::Comment};
    if (kind < 0 || kind >= kColumnKindCount) return QStringLiteral("?");
    return MessageText(kHeaderMessages[size_t(kind)]);
}

int CorrectedSortColumn(int columnToSorting, int visibleCount) {
    // For example, 0, or -3 with two visible columns, becomes 1: the first column, ascending.
    if (columnToSorting == 0 || std::abs(columnToSorting) > visibleCount) return 1;
    return columnToSorting;
}

std::vector<ColumnChoice> ColumnChoices(const ColumnSlotValues& values) {
    std::vector<ColumnChoice> choices;
    // Choice i stands for slot i + 1, and ApplyColumnChoices writes the choices back in that same
    // order.
    for (size_t slot = 1; slot < values.size(); ++slot) choices.push_back({values[slot], values[slot] > 0});
    return choices;
}

QString ColumnChoiceLabel(int value) {
    // Hidden slots store negative values, so the kind is taken from the absolute value.
    const int kind = SlotKind(std::abs(value));
    if (kind >= int(ColumnKind::Title) && kind <= int(ColumnKind::Comment)) {
        return MessageText(Msg::Id3Tag) + QStringLiteral(": ") + ColumnHeader(kind);
    }
    return ColumnHeader(kind);
}

void ApplyColumnChoices(const std::vector<ColumnChoice>& choices, ColumnSlotValues& values) {
    // The loop stops at whichever list runs out first, so slot 0 and any slot without a choice
    // keep their values.
    for (size_t i = 0; i < choices.size() && i + 1 < values.size(); ++i) {
        const int magnitude = std::abs(choices[i].value);
        values[i + 1] = choices[i].shown ? magnitude : -magnitude;
    }
}

}  // namespace velmora
