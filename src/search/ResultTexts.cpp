/*
 * Produces what a result window shows: the column layout for each kind of search, each cell's
 * text, numbers for numeric sorting, captions, and the pieces used by saved lists.
 * ResultTexts::Text decodes a record in three stages (names and paths, then number fields, then
 * tag texts), so each column costs only what it needs. Directory cells go through DirectoryTexts,
 * which keeps the last parent's path so that consecutive rows in one directory build it once.
 * NodeDirectory walks the parents up to the volume and either joins the shown names with
 * backslashes or maps the path onto a drive root.
 */
#include "search/ResultTexts.h"

#include "browser/BrowserTexts.h"
#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "core/VolumeOperations.h"
#include "platform/CatalogueNames.h"
#include "platform/LocaleInfo.h"
#include "platform/Text.h"
#include "search/SearchScope.h"

#include <QFile>

#include <cstdlib>

namespace velmora {
namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

RecordNumberFields Numbers(const CollectionTree& tree, Position position) {
    RecordNumberFields n{};
    RecordNumbers(tree.Text(position), n);
    return n;
}

// At least three digits: 96 gives "096".
QString ThreeDigits(std::int64_t value) { return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0')); }

// Example: rate 96 with suffix Vbr gives "096", then the kbps word and the VBR word, separated by
// blanks.
QString Kbps(std::int64_t rate, Msg suffix) {
    return ThreeDigits(rate) + u' ' + MessageText(Msg::Kbps) + u' ' + MessageText(suffix);
}

// The field trimmed of blanks; a single digit 1 to 9 gets a 0 in front.
QString TagColumnText(std::string_view field) {
    QString text = FromUtf8(TrimBlanks(field));
    // Example: track "7" shows as "07", while "12" or "A" stay as they are.
    if (text.size() == 1 && text[0] >= u'1' && text[0] <= u'9') text.prepend(u'0');
    return text;
}

// kib is divided by 1024: 2560 with two decimals gives "2.50", with the locale's decimal
// separator, followed by the megabyte word.
QString Megabytes(std::int64_t kib, int decimals) {
    return QString::number(double(kib) / 1024, 'f', decimals).replace(u'.', DecimalSeparator()) + u' ' +
           MessageText(Msg::Megabytes);
}

}  // namespace

// The last three columns are the ones marked true, and they are the same columns that
// SortsByNumber treats as numbers.
std::vector<ResultColumnSpec> NameResultColumns() {
    return {{ResultColumn::Name, Msg::Name, 200, false},
            {ResultColumn::Directory, Msg::Directory, 200, false},
            {ResultColumn::Size, Msg::Size, 100, true},
            {ResultColumn::Duration, Msg::Duration, 100, true},
            {ResultColumn::BitRate, Msg::BitRate, 100, true}};
}

std::vector<ResultColumnSpec> DuplicateResultColumns(const DuplicateQuery& query) {
    std::vector<ResultColumnSpec> columns = NameResultColumns();
    // Index 2 is the Size column; duplicates use DuplicateSize, which shows three decimals instead
    // of two.
    columns[2].column = ResultColumn::DuplicateSize;
    if (query.compareAudio) {
        // With audio comparison, Volume and Type go in before the size column, so the order
        // becomes name, directory, volume, type, size, duration, bit rate.
        columns.insert(columns.begin() + 2, {{ResultColumn::Volume, Msg::Volume, 200, false},
                                             {ResultColumn::Type, Msg::Type, 100, false}});
    }
    return columns;
}

std::vector<ResultColumnSpec> TagResultColumns(const TagTerms& terms) {
    const ResultColumnSpec fields[] = {{ResultColumn::Title, Msg::Title, 150, false},
                                       {ResultColumn::Artist, Msg::Artist, 150, false},
                                       {ResultColumn::Album, Msg::Album, 150, false},
                                       {ResultColumn::Track, Msg::Track, 100, false},
                                       {ResultColumn::Year, Msg::Year, 100, false},
                                       {ResultColumn::Comment, Msg::Comment, 150, false}};
    std::vector<ResultColumnSpec> columns = {{ResultColumn::Name, Msg::Name, 200, false},
                                             {ResultColumn::Directory, Msg::Directory, 200, false}};
    // A tag column follows name and directory only when its field's term is in use, in the fixed
    // field order.
    for (int field = 0; field < 6; ++field) {
        if (TagTermInUse(terms[field])) columns.push_back(fields[field]);
    }
    return columns;
}

std::vector<ResultColumnSpec> PropertyResultColumns(const PropertyTerms& terms) {
    std::vector<ResultColumnSpec> columns = {{ResultColumn::Name, Msg::Name, 200, false},
                                             {ResultColumn::Directory, Msg::Directory, 200, false}};
    const auto add = [&](bool inUse, ResultColumn column, Msg header) {
        if (inUse) columns.push_back({column, header, 110, false});
    };
    add(terms.InUse(PropertyTerm::BitRate), ResultColumn::PropertyBitRate, Msg::BitRate);
    add(terms.InUse(PropertyTerm::SampleRate), ResultColumn::SampleRate, Msg::SampleRate);
    add(terms.InUse(PropertyTerm::ChannelMode), ResultColumn::ChannelMode, Msg::ChannelMode);
    // Version and Layer share one Type column, which is added once when either of them is in use.
    add(terms.InUse(PropertyTerm::Version) || terms.InUse(PropertyTerm::Layer), ResultColumn::Type, Msg::Type);
    add(terms.InUse(PropertyTerm::ValidTag), ResultColumn::ValidTag, Msg::ValidTag);
    return columns;
}

QString NodeDirectory(const CollectionTree& tree, Position position, const PathRule& rule) {
    std::vector<std::string_view> names;
    // Collects names from the innermost directory up to the node at level 1, stopping at level 0
    // or at a node without parent; the list is in child-to-root order and is reversed below.
    for (Position p = tree.Parent(position); p != kNoPosition && tree.Level(p) >= 1; p = tree.Parent(p)) {
        std::string_view name = RecordName(tree.Text(p));
        // Only the volume's own name is cut down to its label part, and only when there is no
        // drive root and the rule asks for neither a full path nor the volume record name.
        if (tree.Level(p) == 1 && rule.driveRoot.isEmpty() && !rule.fullPath && !rule.volumeRecordName)
            name = VolumeLabelPart(name);
        names.push_back(name);
    }
    if (rule.driveRoot.isEmpty()) {
        QString shown;
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            if (name != names.rbegin()) shown += u'\\';
            shown += DisplayedName(*name);
        }
        return shown;
    }
    std::string joined;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (name != names.rbegin()) joined += '\\';
        joined += *name;
    }
    // Under a drive root the volume name is dropped: what follows the first backslash is the path
    // below the volume. Example: "Vol\\Music\\Rock" gives "Music\\Rock", and a node directly on
    // the volume gives an empty path.
    const std::size_t backslash = joined.find('\\');
    const std::string_view below =
        backslash == std::string::npos ? std::string_view() : std::string_view(joined).substr(backslash + 1);
    return QFile::decodeName(DiskPathOf(QFile::encodeName(rule.driveRoot), below));
}

QString DirectoryTexts::Of(Position position) const {
    const Position parent = tree_->Parent(position);
    // The cache is keyed by parent, so consecutive rows under one parent reuse the text; a row
    // with no parent is always rebuilt.
    if (parent != parent_ || parent == kNoPosition) {
        text_ = NodeDirectory(*tree_, position, rule_);
        parent_ = parent;
    }
    return text_;
}

ResultTexts::ResultTexts(const CollectionTree& tree, PathRule rule, bool showExtensions)
    : tree_(tree), directories_(tree, std::move(rule)), showExtensions_(showExtensions) {}

QString ResultTexts::Text(ResultColumn column, Position position) const {
    const bool file = IsFileNode(tree_, position);
    const std::string_view record = tree_.Text(position);
    switch (column) {
        // Name, Directory and Volume return here, before the record's number fields are decoded.
        case ResultColumn::Name: return RowCaption(record, !file, showExtensions_);
        case ResultColumn::Directory: return directories_.Of(position);
        case ResultColumn::Volume: return VolumeText(position);
        default: break;
    }
    const RecordNumberFields n = Numbers(tree_, position);
    // A negative duration marks variable bit rate (see BitRate below), so the length uses its
    // absolute value.
    const std::int64_t duration = std::abs(std::int64_t(n[1]));
    const std::int64_t estimate = EstimateBitrate(n[0], n[1]);
    switch (column) {
        case ResultColumn::Size: return Megabytes(n[0], 2);
        case ResultColumn::DuplicateSize: return Megabytes(n[0], 3);
        // File rows use the short duration format and directory rows the long one.
        case ResultColumn::Duration: return file ? FormatShortDuration(duration) : FormatLongDuration(duration);
        case ResultColumn::BitRate:
            // Directory rows show the estimate as an average rate; file rows with a negative
            // duration show it as variable, and all other file rows snap it to a nominal rate.
            if (!file) return Kbps(estimate, Msg::Abr);
            if (n[1] < 0) return Kbps(estimate, Msg::Vbr);
            return Kbps(SnapBitrate(estimate, n[2], n[3], n[4], n[5]), Msg::Cbr);
        // Unlike BitRate there is no directory branch here: a negative duration shows the estimate
        // as variable, and anything else shows the snapped rate.
        case ResultColumn::PropertyBitRate:
            if (n[1] < 0) return Kbps(estimate, Msg::Vbr);
            return Kbps(SnapBitrate(estimate, n[2], n[3], n[4], n[5]), Msg::Cbr);
        // The stored sample rate is in tens of hertz, so 4410 shows as "44100" followed by the Hz
        // word.
        case ResultColumn::SampleRate: return QString::number(std::int64_t(n[2]) * 10) + u' ' + MessageText(Msg::Hz);
        case ResultColumn::ChannelMode: return ChannelModeName(n[3]);
        case ResultColumn::Type: return FormatDescription(n[4], n[5]);
        default: break;
    }
    RecordTextViews texts;
    RecordTexts(record, texts);
    switch (column) {
        case ResultColumn::Title: return TagColumnText(texts[0]);
        case ResultColumn::Artist: return TagColumnText(texts[1]);
        case ResultColumn::Album: return TagColumnText(texts[2]);
        case ResultColumn::Track: return TagColumnText(texts[3]);
        case ResultColumn::Year: return TagColumnText(texts[4]);
        case ResultColumn::Comment: return TagColumnText(texts[5]);
        // Present when any tag text is non-empty, the same rule the property search applies.
        case ResultColumn::ValidTag: {
            for (const std::string_view text : texts) {
                if (!text.empty()) return MessageText(Msg::Present);
            }
            return MessageText(Msg::NotPresent);
        }
        default: return {};
    }
}

QString ResultTexts::VolumeText(Position position) const {
    Position volume = position;
    while (tree_.Level(volume) > 1) volume = tree_.Parent(volume);
    const QString name = DisplayedName(RecordName(tree_.Text(volume)));
    const std::optional<QByteArray> where = mounts_ ? mounts_->Where(volume) : std::nullopt;
    // Example: a volume found at some location shows as "name (location)". Without a mount lookup,
    // or when the lookup gives no location, it shows "name (" with the offline word and ")".
    return name + QStringLiteral(" (") + (where ? QFile::decodeName(*where) : MessageText(Msg::Offline)) + u')';
}

QString ResultTexts::PathLine(Position position) const {
    // The separator follows NodeDirectory's choice: '/' under a drive root and '\\' in catalogue
    // form.
    const QChar separator = Rule().driveRoot.isEmpty() ? u'\\' : u'/';
    return Text(ResultColumn::Directory, position) + separator + Text(ResultColumn::Name, position);
}

bool ResultTexts::SortsByNumber(ResultColumn column) {
    return column == ResultColumn::Size || column == ResultColumn::DuplicateSize ||
           column == ResultColumn::Duration || column == ResultColumn::BitRate;
}

double ResultTexts::SortNumber(ResultColumn column, Position position) const {
    const RecordNumberFields n = Numbers(tree_, position);
    const std::int64_t duration = std::abs(std::int64_t(n[1]));
    switch (column) {
        case ResultColumn::Size:
        case ResultColumn::DuplicateSize: return double(n[0]);
        case ResultColumn::Duration: return double(duration);
        // Bit rate sorts by size divided by duration, so no snapping is needed; a zero duration
        // sorts as 0 instead of dividing by zero.
        case ResultColumn::BitRate: return duration == 0 ? 0.0 : double(n[0]) / double(duration);
        default: return 0;
    }
}

static QString Found(Msg kind) { return MessageText(Msg::Found) + QStringLiteral(": ") + MessageText(kind); }

// Example: search text "live" with 12 rows gives the found label and the name-search word, then "
// (live): 12".
QString NameResultsCaption(const QString& searchText, std::size_t count) {
    return Found(Msg::SearchName) + QStringLiteral(" (") + searchText + QStringLiteral("): ") +
           QString::number(count);
}

QString TagResultsCaption(std::size_t count) { return Found(Msg::Tag) + QStringLiteral(": ") + QString::number(count); }

QString PropertyResultsCaption(std::size_t count) {
    return Found(Msg::Property) + QStringLiteral(": ") + QString::number(count);
}

QString DuplicateResultsCaption(std::size_t count) {
    return Found(Msg::Duplicates) + QStringLiteral(": ") + QString::number(count);
}

// Each part begins with a comma separator, and mid(2) drops the first two characters, so the first
// part's ", " does not show. Tag parts read artist, then " - ", then title.
QString DuplicateGroupText(const CollectionTree& tree, Position first, const DuplicateQuery& query) {
    const std::string_view record = tree.Text(first);
    QString text;
    if (query.compareName) text += QStringLiteral(", ") + FromUtf8(RecordName(record));
    if (query.compareTag) {
        RecordTextViews texts;
        RecordTexts(record, texts);
        text += QStringLiteral(", ") + FromUtf8(texts[1]) + QStringLiteral(" - ") + FromUtf8(texts[0]);
    }
    // Audio comparison adds "artist - title" only when tag comparison has not already added it,
    // and falls back to the record name when either text is empty.
    if (query.compareAudio && !query.compareTag) {
        RecordTextViews texts;
        RecordTexts(record, texts);
        text += QStringLiteral(", ") + (texts[0].empty() || texts[1].empty()
                                             ? FromUtf8(RecordName(record))
                                             : FromUtf8(texts[1]) + QStringLiteral(" - ") + FromUtf8(texts[0]));
    }
    if (query.compareProperty) {
        const RecordNumberFields n = Numbers(tree, first);
        text += QStringLiteral(",  ") + Megabytes(n[0], 3) + QStringLiteral(",  ") +
                FormatLongDuration(std::abs(std::int64_t(n[1]))) + u' ' + MessageText(Msg::HoursMinutesSeconds);
    }
    return text.mid(2);
}

QString PropertyOperatorText(int op) {
    static const char* const kOperators[] = {"<", "=", ">"};
    // op must be 0..2, the range PropertyTerms keeps for operator slots.
    return QString::fromLatin1(kOperators[op]);
}

QString PropertyValueText(PropertyTerm term, int value) {
    // Version indices 0..2 read as 1, 2 and 2.5, and layers print as index + 1; channel mode and
    // valid tag get no value text.
    static const char* const kVersions[] = {"1", "2", "2.5"};
    switch (term) {
        case PropertyTerm::BitRate: return QString::number(kBitRateValues[value]);
        case PropertyTerm::SampleRate: return QString::number(kSampleRateValues[value]);
        case PropertyTerm::Version: return QString::fromLatin1(kVersions[value]);
        case PropertyTerm::Layer: return QString::number(value + 1);
        default: return {};
    }
}

}  // namespace velmora
