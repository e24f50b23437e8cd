/*
 * Writes collection nodes as csv or json. NodeValues decodes a node's record into a fixed set of
 * named fields, and leaves empty the ones that do not apply to the header, a volume, a folder or a
 * file. RecordOutput builds rows in a string buffer and writes it to stdout once it reaches 64
 * KiB. The constructor writes the csv header or the opening json bracket, so the required order
 * is: construct, Write once per node, then Finish once. Finish closes the json array, flushes
 * stdout and reports write errors.
 */
#include "cli/OutputFormats.h"

#include "browser/BrowserTexts.h"
#include "cli/CliVerbs.h"
#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "platform/DayNumber.h"
#include "platform/Text.h"

#include <QDate>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <variant>

namespace velmora::cli {
namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

// This order is both the csv column order and the json key order; kFieldKeys must list its keys in
// the same order.
enum Field {
    Kind, Name, Path, Volume, SizeKiB, DurationSeconds, VariableBitrate, BitrateKbps, SampleRateHz, ChannelMode,
    Format, Title, Artist, Album, Track, Year, Comment, FolderCount, FileCount, VolumeCount, Date, SerialNumber,
    Marked, kFieldCount
};

constexpr std::array<const char*, kFieldCount> kFieldKeys = {
    "kind",   "name",  "path",   "volume",       "size_kib",     "duration_seconds", "variable_bitrate", "bitrate_kbps",
    "sample_rate_hz", "channel_mode", "format", "title", "artist", "album", "track", "year", "comment",
    "folder_count", "file_count", "volume_count", "date", "serial_number", "marked"};

using Value = std::variant<std::monostate, std::string, std::int64_t, bool>;
using Values = std::array<Value, kFieldCount>;

std::string Utf8(const QString& text) { return text.toStdString(); }

// Texts of records are UTF-8; anything else would make the output unreadable to a strict reader.
std::string ValidText(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    return Utf8(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

// The mode codes are 1 stereo, 2 joint, 3 dual and 4 mono; any other value gives an empty word.
std::string ChannelModeWord(int n4) {
    switch (n4) {
        case 1: return "stereo";
        case 2: return "joint";
        case 3: return "dual";
        case 4: return "mono";
        default: return {};
    }
}

Values NodeValues(const CollectionTree& tree, Position position) {
    Values values;
    const std::string_view record = tree.Text(position);
    RecordNumberFields n{};
    RecordTextViews texts;
    RecordFields(record, n, texts);
    const int level = tree.Level(position);
    // This is the same rule as the dump verb: a childless node at level 2 or deeper is a file.
    const bool file = level >= 2 && !tree.HasChildren(position);
    values[Kind] = std::string(level == 0 ? "header" : level == 1 ? "volume" : file ? "file" : "folder");
    values[Name] = Utf8(DisplayedName(RecordName(record)));
    std::string path;
    std::string volume;
    // The loop walks up the parents until it passes level 1. The level-1 name becomes the volume,
    // and each folder name is prepended with a backslash. A file in folders A then B on volume V
    // gets path "A\B" and volume "V".
    for (Position p = tree.Parent(position); p != kNoPosition && tree.Level(p) >= 1; p = tree.Parent(p)) {
        const std::string name = Utf8(DisplayedName(RecordName(tree.Text(p))));
        if (tree.Level(p) == 1) volume = name;
        else path = path.empty() ? name : name + '\\' + path;
    }
    values[Path] = path;
    // A volume's volume field is its own name; the header's stays empty.
    values[Volume] = level == 1 ? std::get<std::string>(values[Name]) : volume;
    values[SizeKiB] = std::int64_t(n[0]);
    // The sign is dropped because a negative duration marks a variable bitrate, as the
    // VariableBitrate line below shows.
    values[DurationSeconds] = std::abs(std::int64_t(n[1]));
    if (level == 0) {
        // For the header, the third, fourth and fifth numbers are the volume count, the file count
        // and a day number.
        values[VolumeCount] = std::int64_t(n[2]);
        values[FileCount] = std::int64_t(n[3]);
        values[Date] = Utf8(DateFromDayNumber(n[4]).toString(Qt::ISODate));
        return values;
    }
    const std::int64_t estimate = EstimateBitrate(n[0], n[1]);
    values[Marked] = IsMarked(record);
    if (!file) {
        values[BitrateKbps] = estimate;
        values[FolderCount] = std::int64_t(n[2]);
        values[FileCount] = std::int64_t(n[3]);
        if (level == 1) {
            values[Date] = Utf8(DateFromDayNumber(n[4]).toString(Qt::ISODate));
            values[SerialNumber] = std::int64_t(n[5]);
        }
        return values;
    }
    values[VariableBitrate] = n[1] < 0;
    // Snapping happens only for a positive duration. A variable bitrate (negative) or a zero
    // duration keeps the raw estimate.
    values[BitrateKbps] = n[1] > 0 ? SnapBitrate(estimate, n[2], n[3], n[4], n[5]) : estimate;
    // The sample rate is stored in tens of hertz, so 4410 becomes 44100.
    values[SampleRateHz] = std::int64_t(n[2]) * 10;
    values[ChannelMode] = ChannelModeWord(n[3]);
    values[Format] = Utf8(FormatDescription(n[4], n[5]));
    const Field textFields[] = {Title, Artist, Album, Track, Year, Comment};
    for (std::size_t t = 0; t < 6; ++t) values[textFields[t]] = ValidText(texts[t]);
    return values;
}

// monostate appends nothing, which leaves the cell empty.
void AppendCsv(std::string& out, const Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        out += std::to_string(*number);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        out += *flag ? "true" : "false";
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        // Text is quoted only when it holds a comma, quote or line break; inner quotes are
        // doubled, so a"b becomes "a""b".
        if (text->find_first_of(",\"\r\n") == std::string::npos) {
            out += *text;
            return;
        }
        out += '"';
        for (const char c : *text) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
}

void AppendJsonString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendJson(std::string& out, const Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) out += std::to_string(*number);
    else if (const auto* flag = std::get_if<bool>(&value)) out += *flag ? "true" : "false";
    else if (const auto* text = std::get_if<std::string>(&value)) AppendJsonString(out, *text);
    else out += "null";
}

}  // namespace

// Returns false only when the argument is not --format. Otherwise it returns true and leaves
// format empty when the word is missing or unknown, so the caller detects the error from the empty
// optional. An unknown word is still consumed.
bool TakeFormatOption(const QList<QByteArray>& arguments, qsizetype& i, std::optional<OutputFormat>& format) {
    if (arguments[i] != "--format") return false;
    format.reset();
    if (i + 1 >= arguments.size()) return true;
    const QByteArray& word = arguments[++i];
    if (word == "tsv") format = OutputFormat::Tsv;
    else if (word == "csv") format = OutputFormat::Csv;
    else if (word == "json") format = OutputFormat::Json;
    return true;
}

RecordOutput::RecordOutput(OutputFormat format, const CollectionTree& tree, std::vector<std::string> leadingKeys)
    : format_(format), tree_(tree), leadingKeys_(std::move(leadingKeys)) {
    // JSON starts with just '['; each row then adds its own line break, giving one object per
    // line.
    if (format_ == OutputFormat::Json) {
        buffer_ += '[';
        return;
    }
    // The csv header holds the leading keys followed by every field key, and ends with CRLF like
    // every row.
    std::vector<std::string> header = leadingKeys_;
    header.insert(header.end(), kFieldKeys.begin(), kFieldKeys.end());
    for (std::size_t k = 0; k < header.size(); ++k) {
        if (k > 0) buffer_ += ',';
        AppendCsv(buffer_, header[k]);
    }
    buffer_ += "\r\n";
}

void RecordOutput::Write(Position position, const std::vector<std::int64_t>& leadingValues) {
    const Values values = NodeValues(tree_, position);
    if (format_ == OutputFormat::Json) {
        // first_ decides whether a comma separates this object from the one before.
        buffer_ += first_ ? "\n{" : ",\n{";
        bool firstKey = true;
        const auto member = [&](std::string_view key, const Value& value) {
            if (!firstKey) buffer_ += ", ";
            firstKey = false;
            AppendJsonString(buffer_, key);
            buffer_ += ": ";
            AppendJson(buffer_, value);
        };
        // leadingValues must have at least as many entries as leadingKeys_; each int64 becomes a
        // Value.
        for (std::size_t k = 0; k < leadingKeys_.size(); ++k) member(leadingKeys_[k], leadingValues[k]);
        for (std::size_t f = 0; f < kFieldCount; ++f) {
            // JSON leaves out fields that do not apply, while csv always writes every column so
            // the columns stay aligned with the header.
            if (!std::holds_alternative<std::monostate>(values[f])) member(kFieldKeys[f], values[f]);
        }
        buffer_ += '}';
    } else {
        for (std::size_t k = 0; k < leadingKeys_.size(); ++k) {
            // Each leading cell is followed by a comma because the field columns always come after
            // it.
            AppendCsv(buffer_, leadingValues[k]);
            buffer_ += ',';
        }
        for (std::size_t f = 0; f < kFieldCount; ++f) {
            if (f > 0) buffer_ += ',';
            AppendCsv(buffer_, values[f]);
        }
        buffer_ += "\r\n";
    }
    first_ = false;
    // The size is checked only after a whole row, so the buffer can grow beyond 64 KiB by up to
    // one row before it is written.
    if (buffer_.size() >= kFlushBytes) Flush();
}

void RecordOutput::Flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    buffer_.clear();
}

int RecordOutput::Finish() {
    // When no row was written, the output is "[]" followed by a newline.
    if (format_ == OutputFormat::Json) buffer_ += first_ ? "]\n" : "\n]\n";
    Flush();
    // Flush does not check fwrite, so the fflush result and ferror are what catch any earlier
    // write failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        return Fail(MessageText(Msg::CannotSaveFile) + QStringLiteral(": ") + QStringLiteral("standard output"));
    }
    return 0;
}

}  // namespace velmora::cli
