#pragma once

// The sixteen columns of a report: their labels in the report dialog and in the report's header,
// and whether they hold numbers (right-aligned) or texts.

#include <QString>

namespace velmora {

// Column numbers of the table (1..16).
enum ReportColumn {
    kColumnSize = 1,
    kColumnDuration,
    kColumnBitRate,
    kColumnSampleRate,
    kColumnChannelMode,
    kColumnType,
    kColumnTitle,
    kColumnArtist,
    kColumnAlbum,
    kColumnTrack,
    kColumnYear,
    kColumnComment,
    kColumnFolderCount,
    kColumnFileCount,
    kColumnDate,
    kColumnVolume
};

QString ReportColumnDialogLabel(int column);
QString ReportColumnHeaderLabel(int column);
bool IsNumberColumn(int column);

}  // namespace velmora
