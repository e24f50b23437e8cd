#pragma once

// The thirteen column slots of the file list (settings InfoCol0..InfoCol12). A slot value v above
// 0 is a visible column: kind (v div 10000) mod 100, alignment v div 1000000, width v mod 1000.
// Slots show left to right in slot order.

#include <QString>
#include <Qt>
#include <QStringList>

#include <array>
#include <vector>

namespace velmora {

using ColumnSlotValues = std::array<int, 13>;

enum class ColumnKind {
    Name = 0,
    Size,
    Duration,
    BitRate,
    SampleRate,
    ChannelMode,
    Type,
    Title,
    Artist,
    Album,
    Track,
    Year,
    Comment,
};
inline constexpr int kColumnKindCount = 13;

enum class ColumnAlignment { Left = 1, Centred = 2, Right = 3 };
// The alignment of a column's texts, vertically centred.
Qt::Alignment QtAlignment(ColumnAlignment alignment);

inline constexpr int kMinimumColumnWidth = 10;

struct VisibleColumn {
    int slot;  // 0..12
    int kind;  // may lie outside the known kinds in a hand-edited setting
    ColumnAlignment alignment;
    int width;
};

inline int SlotKind(int value) { return (value / 10000) % 100; }
ColumnAlignment SlotAlignment(int value);
inline int SlotWidth(int value) { return value % 1000; }

std::vector<VisibleColumn> VisibleColumns(const ColumnSlotValues& values);

// The slot value with its width replaced by `width`; widths of 1000 pixels or more are kept
// modulo 1000, so the kind and alignment digits never change.
int SlotWithWidth(int value, int width);

// The column's header: its kind's message text ("?" for an unknown kind).
QString ColumnHeader(int kind);

// The width of a column of `kind` in the built-in slots; 0 for an unknown kind.
int DefaultColumnWidth(int kind);
// The header and the widest texts a column of `kind` commonly shows ("MPEG 2.5 Layer 3",
// "Joint stereo"): a column at its default width is made wide enough for them in the list's font.
QStringList ColumnSampleTexts(int kind);

// The sort column (1-based among the visible columns, negative for descending) made valid for
// `visibleCount` columns: 0 or beyond the last column becomes 1.
int CorrectedSortColumn(int columnToSorting, int visibleCount);

// One entry of the columns dialog: slots 1 to 12 (the name column, slot 0, is not offered).
struct ColumnChoice {
    int value;   // the slot's stored value
    bool shown;  // value above 0
};

std::vector<ColumnChoice> ColumnChoices(const ColumnSlotValues& values);
// The label of a choice: its kind's header, "ID3-Tag: " + the header for the tag kinds.
QString ColumnChoiceLabel(int value);
// Slots 1 to 12 from the choices in their list order: each value positive when shown, negative
// otherwise, its absolute value unchanged.
void ApplyColumnChoices(const std::vector<ColumnChoice>& choices, ColumnSlotValues& values);

}  // namespace velmora
