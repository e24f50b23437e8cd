/*
 * Builds the text of the saved result lists and writes it to disk. Each builder feeds QString
 * lines into a Lines accumulator, which converts them to UTF-8 and ends every line with CR LF. The
 * name, tag and property lists first write a head describing the query, then WithRows adds a blank
 * line and one path per shown row. The duplicate list instead writes a caption, then each group's
 * description followed by its member paths. WriteResultListFile hands the finished bytes to the
 * file writer.
 */
#include "search/ResultListFile.h"

#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "platform/CatalogueNames.h"
#include "platform/files/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace velmora {
namespace {

// Accumulates lines as one UTF-8 string; Take moves the text out, so each list calls it exactly
// once, at the end.
class Lines {
public:
    Lines& operator<<(const QString& line) {
        text_ += line.toStdString();
        text_ += "\r\n";
        return *this;
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// Gives a "label: value" line with the label taken from the message texts.
QString Labelled(Msg label, const QString& value) { return MessageText(label) + QStringLiteral(": ") + value; }

// The head must already be in lines; this adds the blank separator and one PathLine per row in the
// order shown, then takes the whole text.
std::string WithRows(Lines& lines, const ResultTexts& texts, const std::vector<Position>& shown) {
    lines << QString();
    for (const Position p : shown) lines << texts.PathLine(p);
    return lines.Take();
}

}  // namespace

std::string NameListFile(const QString& searchText, bool matchCase, const ResultTexts& texts,
                         const std::vector<Position>& shown) {
    Lines lines;
    lines << Labelled(Msg::Found, MessageText(Msg::SearchName)) << QString()
          << Labelled(Msg::TextFormat, searchText)
          << Labelled(Msg::MatchCase, MessageText(matchCase ? Msg::Yes : Msg::No));
    return WithRows(lines, texts, shown);
}

std::string TagListFile(const TagTerms& terms, const ResultTexts& texts, const std::vector<Position>& shown) {
    static constexpr Msg kLabels[] = {Msg::Title, Msg::Artist, Msg::Album, Msg::Track, Msg::Year, Msg::Comment};
    Lines lines;
    lines << TagResultsCaption(shown.size()) << QString();
    // Only fields whose term is in use get a line, in the order title, artist, album, track, year,
    // comment, so an unused field leaves no empty label.
    for (int field = 0; field < 6; ++field) {
        if (TagTermInUse(terms[field])) lines << Labelled(kLabels[field], QString::fromStdString(terms[field]));
    }
    return WithRows(lines, texts, shown);
}

std::string PropertyListFile(const PropertyTerms& terms, const ResultTexts& texts,
                             const std::vector<Position>& shown) {
    Lines lines;
    lines << PropertyResultsCaption(shown.size()) << QString();
    // Writes "label: operator value [unit]" for a comparing term in use; for example, operator 0
    // with value index 0 gives "< 128" followed by the kbps unit.
    const auto compared = [&](PropertyTerm term, Msg label, std::optional<Msg> unit) {
        if (!terms.InUse(term)) return;
        QString value = PropertyOperatorText(terms.Choice(term)) + u' ' + PropertyValueText(term, terms.Value(term));
        if (unit) value += u' ' + MessageText(*unit);
        lines << Labelled(label, value);
    };
    compared(PropertyTerm::BitRate, Msg::BitRate, Msg::Kbps);
    compared(PropertyTerm::SampleRate, Msg::SampleRate, Msg::Hz);
    // Channel mode and valid tag show their choice as a word instead of an operator and value.
    if (terms.InUse(PropertyTerm::ChannelMode))
        lines << Labelled(Msg::ChannelMode,
                          MessageText(terms.Choice(PropertyTerm::ChannelMode) != 0 ? Msg::Stereo : Msg::Mono));
    compared(PropertyTerm::Version, Msg::MpegVersion, std::nullopt);
    compared(PropertyTerm::Layer, Msg::MpegLayer, std::nullopt);
    if (terms.InUse(PropertyTerm::ValidTag))
        lines << Labelled(Msg::ValidTag,
                          MessageText(terms.Choice(PropertyTerm::ValidTag) != 0 ? Msg::NotPresent : Msg::Present));
    return WithRows(lines, texts, shown);
}

std::string DuplicateListFile(const CollectionTree& tree, const DuplicateGroups& groups,
                              const DuplicateQuery& query, const QString& driveRoot) {
    PathRule rule;
    rule.volumeRecordName = true;
    rule.driveRoot = driveRoot;
    // Under a drive root the paths use '/', and in catalogue form they use '\\', the same choice
    // PathLine makes.
    const QChar separator = driveRoot.isEmpty() ? u'\\' : u'/';
    Lines lines;
    // The caption counts the members of all groups, not the number of groups.
    lines << DuplicateResultsCaption(groups.members.size());
    for (std::size_t group = 0; group < groups.GroupCount(); ++group) {
        const std::size_t first = groups.groupStarts[group];
        lines << QString() << DuplicateGroupText(tree, groups.members[first], query);
        // A group's members are contiguous in members, starting at groupStarts[group] and running
        // for GroupSize(group) entries.
        for (std::size_t i = first; i < first + groups.GroupSize(group); ++i) {
            const Position p = groups.members[i];
            const std::string_view name = RecordName(tree.Text(p));
            // Without a drive root the stored name is shown as UTF-8; with one, DiskName converts
            // it and the bytes are decoded by the local file-name encoding.
            const QString shownName = driveRoot.isEmpty() ? QString::fromUtf8(name.data(), qsizetype(name.size()))
                                                          : QFile::decodeName(DiskName(name));
            lines << NodeDirectory(tree, p, rule) + separator + shownName;
        }
    }
    return lines.Take();
}

bool WriteResultListFile(const QString& path, const std::string& content) {
    // WriteWholeFile reports success as 0, and any other result becomes false.
    return WriteWholeFile(path, content, IfReadOnly::kMakeWritable) == 0;
}

}  // namespace velmora
