#pragma once

// Node texts of the collection tree and the pure functions that read and build them.
// A node text is UTF-8: name, number fields N1..N6 between the delimiter characters 1..7
// and, for files, tag texts T1..T6 between the characters 21..27; a marked text ends
// with character 30.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr char kMarkCharacter = '\x1e';  // 30

using RecordNumberFields = std::array<std::int32_t, 6>;  // N1..N6
using RecordTextFields = std::array<std::string, 6>;     // T1..T6
using RecordTextViews = std::array<std::string_view, 6>;

// The characters before the first character 1; empty when there is none.
std::string_view RecordName(std::string_view text);
// Writes each Ni whose field converts completely as a signed decimal; leaves the others unchanged.
void RecordNumbers(std::string_view text, RecordNumberFields& numbers);
// Tj between the first character 20+j and the first character 21+j; empty when either is absent.
void RecordTexts(std::string_view text, RecordTextViews& texts);
// Both of the above in one pass over the text.
void RecordFields(std::string_view text, RecordNumberFields& numbers, RecordTextViews& texts);

// The builders keep the invariants the collection file relies on: every character below 32 in
// the name or a text becomes a blank, and the name is trimmed of blanks and control characters.
std::string BuildFileRecord(std::string_view name, const RecordNumberFields& numbers,
                            const RecordTextFields& texts);
// Uses N1..N4.
std::string BuildFolderRecord(std::string_view name, const RecordNumberFields& numbers);
// Uses N1..N6.
std::string BuildVolumeRecord(std::string_view name, const RecordNumberFields& numbers);
// Uses N1..N5; the header has no name.
std::string BuildHeaderRecord(const RecordNumberFields& numbers);

// The text with its name replaced by `name` (cleaned as by the builders); numbers, texts and mark
// stay.
std::string RenamedRecord(std::string_view text, std::string_view name);

bool IsMarked(std::string_view text);
// Marked appends character 30 unless already marked; Unmarked removes it when present.
std::string Marked(std::string_view text);
std::string Unmarked(std::string_view text);

// Trims blanks and control characters, cuts to maxLength characters (when above 0) and trims
// again, turns every remaining character below 32 into a blank, trims once more. Counts and cuts
// UTF-8 characters, never bytes.
std::string CleanTagText(std::string_view text, int maxLength);

}  // namespace velmora
