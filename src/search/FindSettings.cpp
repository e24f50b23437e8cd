/*
 * Clamps a stored Find page to 0..3 and builds the six-slot name history with the new trimmed
 * search first and the older entries after it.
 */
#include "search/FindSettings.h"

#include "platform/Text.h"

namespace velmora {

int FindAreaFromSetting(int value) { return value >= 0 && value <= 3 ? value : 0; }

std::array<QString, 6> UpdatedNameHistory(const std::array<QString, 6>& history, const QString& text) {
    std::array<QString, 6> updated;
    const std::string first(TrimBlanks(text.toStdString()));
    updated[0] = QString::fromStdString(first);
    std::size_t count = 1;
    for (const QString& entry : history) {
        if (count == updated.size()) break;
        // An entry that equals the new text except for A–Z case is dropped, so searching "Owls"
        // after "owls" leaves one entry.
        if (entry.isEmpty() || AsciiSameText(entry.toStdString(), first)) continue;
        updated[count++] = entry;
    }
    return updated;
}

}  // namespace velmora
