/*
 * Builds the rows of the information panel, either for a single file's record or for a folder. A
 * file shows its six tag texts directly. For a folder, each file below it is read once into
 * FileValues and the first one becomes the reference. A row is marked as varying once another file
 * differs from the reference there. Shown texts are built only where fields differ, or for the
 * final rows.
 */
#include "browser/ItemInformation.h"

#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "platform/Text.h"

#include <optional>

namespace velmora {
namespace {

constexpr int kTagRows = 4;  // the folder rows compared without regard to case

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The seven compared values of one file, kept as the record's fields so that comparing files
// costs no text building; the shown texts are made only where the fields differ.
struct FileValues {
    // These are record texts 1, 2, 4 and 5, matching the folder rows Artist, Album, Year and
    // Comment.
    std::array<std::string_view, kTagRows> tags;  // T2, T3, T5, T6
    RecordNumberFields numbers{};

    explicit FileValues(std::string_view record) {
        RecordTextViews t;
        RecordTexts(record, t);
        tags = {t[1], t[2], t[4], t[5]};
        RecordNumbers(record, numbers);
    }

    QString Text(size_t row) const {
        switch (row) {
            case 4:
                return QString::number(std::int64_t(numbers[2]) * 10) + u' ' + MessageText(Msg::Hz);
            case 5:
                return ChannelModeName(numbers[3]);
            case 6:
                // A zero in either format field shows the HelpMenu message instead of a
                // description.
                return numbers[4] != 0 && numbers[5] != 0 ? FormatDescription(numbers[4], numbers[5])
                                                          : MessageText(Msg::HelpMenu);
            default:
                return FromUtf8(tags[row]);
        }
    }

    bool SameAs(const FileValues& other, size_t row) const {
        // Tag rows compare equal when they differ only in ASCII case.
        if (row < kTagRows) return AsciiSameText(tags[row], other.tags[row]);
        if (row == 4) return numbers[2] == other.numbers[2];
        const bool sameFields = row == 5 ? numbers[3] == other.numbers[3]
                                         : numbers[4] == other.numbers[4] && numbers[5] == other.numbers[5];
        // Different field values can still show the same text, for example two types that each
        // have a zero field; such values count as the same.
        return sameFields || Text(row) == other.Text(row);
    }
};

}  // namespace

std::array<InformationRow, 6> FileInformationRows(std::string_view record) {
    RecordTextViews t;
    RecordTexts(record, t);
    std::array<InformationRow, 6> rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool present = !t[i].empty();
        // Row i takes as its label the message i places after Msg::Title.
        rows[i] = {Msg(int(Msg::Title) + int(i)), present ? FromUtf8(t[i]) : MessageText(Msg::NotPresent),
                   present};
    }
    return rows;
}

std::array<InformationRow, 7> FolderInformationRows(const CollectionTree& tree, Position folder) {
    static constexpr std::array<Msg, 7> kLabels{Msg::Artist,     Msg::Album,       Msg::Year, Msg::Comment,
                                                Msg::SampleRate, Msg::ChannelMode, Msg::Type};
    std::optional<FileValues> first;
    std::array<bool, 7> varying{};
    const Position end = tree.SubtreeEnd(folder);
    for (Position position = folder + 1; position < end; ++position) {
        // Entries with children are folders; only files are compared.
        if (tree.HasChildren(position)) continue;
        const FileValues file(tree.Text(position));
        if (!first) {
            first = file;
            continue;
        }
        for (size_t row = 0; row < varying.size(); ++row) {
            // A row that already varies is not compared again, which spares the text building in
            // SameAs.
            if (!varying[row] && !first->SameAs(file, row)) varying[row] = true;
        }
    }
    std::array<InformationRow, 7> rows;
    for (size_t row = 0; row < rows.size(); ++row) {
        // When the folder holds no file, the tag rows read as not present and the other rows show
        // an empty value.
        const QString value = first ? first->Text(row) : QString();
        if (varying[row]) {
            rows[row] = {kLabels[row], MessageText(Msg::Various), false};
        } else if (int(row) < kTagRows && value.isEmpty()) {
            rows[row] = {kLabels[row], MessageText(Msg::NotPresent), false};
        } else {
            rows[row] = {kLabels[row], value, true};
        }
    }
    return rows;
}

}  // namespace velmora
