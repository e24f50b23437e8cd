#pragma once

// The texts the browser shows for records: list row captions and column texts, and the sizes
// of the status bar.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// A stored name (or volume name) as the user sees it in a file manager (ShownName): its escapes
// decoded, bytes that are not UTF-8 and control characters shown as the replacement character.
// Every window shows names through it; the record keeps its exact stored form.
QString DisplayedName(std::string_view storedName);

// The row caption: the record's name as shown; for a file with extensions hidden, without the
// part from its last dot on (a name without a dot stays whole).
QString RowCaption(std::string_view record, bool folder, bool showExtensions);

// The text of a list column of `kind` (ColumnKind) for a folder's or a file's record. Kind Name
// gives the empty text: the first column shows the caption whatever its kind.
QString ColumnText(int kind, std::string_view record, bool folder);

// KiB as megabytes with exactly two decimals, halves to even ("4.59").
QString FormatMegabytes(std::int64_t kib);
// The same as bytes, with the locale's decimal separator given (for writers of many rows).
std::string MegabytesText(std::int64_t kib, std::string_view decimalSeparator);
// KiB as megabytes with exactly two decimals and message 62 ("4.59 Mb"), for the list.
QString FormatListSize(std::int64_t kib);
// KiB for the status bar: above 999999 as gigabytes (message 86), else as megabytes (message 62),
// rounded to two decimals, halves to even, without trailing zeros ("0.95 GB", "976.56 Mb").
QString FormatStatusSize(std::int64_t kib);
// Bytes as megabytes (1024 × 1024) rounded to two decimals, halves to even, without trailing
// zeros, and message 62 ("650.5 Mb").
QString FormatByteMegabytes(std::int64_t bytes);

}  // namespace velmora
