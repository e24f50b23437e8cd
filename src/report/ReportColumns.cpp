/*
 * Maps report column numbers to their labels and alignment through one table, kColumns. Its
 * entries follow the ReportColumn numbering, so column c reads entry c - 1.
 */
#include "report/ReportColumns.h"

#include "core/Messages.h"

#include <array>

namespace velmora {
namespace {

struct ColumnDefinition {
    Msg dialogLabel;
    Msg headerLabel;
    bool tagField;  // the dialog label is "ID3-Tag: " + the field's name
    bool number;
};

// The order must match ReportColumn: entry 0 is column 1 (size) and entry 15 is column 16
// (volume).
constexpr std::array<ColumnDefinition, 16> kColumns{{
    {Msg::Size, Msg::Megabytes, false, true},
    {Msg::Duration, Msg::HoursMinutesSeconds, false, true},
    {Msg::BitRate, Msg::Kbps, false, false},
    {Msg::SampleRate, Msg::Hz, false, true},
    {Msg::ChannelMode, Msg::ChannelMode, false, false},
    {Msg::Type, Msg::Type, false, false},
    {Msg::Title, Msg::Title, true, false},
    {Msg::Artist, Msg::Artist, true, false},
    {Msg::Album, Msg::Album, true, false},
    {Msg::Track, Msg::Track, true, false},
    {Msg::Year, Msg::Year, true, false},
    {Msg::Comment, Msg::Comment, true, false},
    {Msg::FolderCount, Msg::Folders, false, true},
    {Msg::FileCount, Msg::Files, false, true},
    {Msg::Date, Msg::Date, false, false},
    {Msg::Volume, Msg::Volume, false, false},
}};

}  // namespace

QString ReportColumnDialogLabel(int column) {
    // Column must be 1..16, since it indexes the table directly.
    const ColumnDefinition& definition = kColumns[column - 1];
    const QString label = MessageText(definition.dialogLabel);
    // Tag fields read as the ID3-Tag label, then ": ", then the field's own label.
    return definition.tagField ? MessageText(Msg::Id3Tag) + QStringLiteral(": ") + label : label;
}

QString ReportColumnHeaderLabel(int column) { return MessageText(kColumns[column - 1].headerLabel); }

bool IsNumberColumn(int column) { return kColumns[column - 1].number; }

}  // namespace velmora
