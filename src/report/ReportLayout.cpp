/*
 * Turns report rows into output in one of three layouts behind ReportLayout: aligned plain text,
 * DIF and HTML. MakeReportLayout picks one by format and hands it the LayoutShape of columns,
 * widths, row count and flags. A caller then appends, in this order and into one growing string,
 * the head with the header row, each row with its number, and the tail with the header and summary
 * rows. IsPlainDecimal decides which DIF cells are written as numbers.
 */
#include "report/ReportLayout.h"

#include "platform/Text.h"
#include "report/ReportColumns.h"

#include <charconv>

namespace velmora {
namespace {

constexpr std::string_view kEndOfLine = "\r\n";

void AppendNumber(std::string& out, std::int64_t number) {
    // 24 bytes hold any int64, whose longest text, the minimum with its sign, has 20 characters.
    // to_chars writes no terminator, so only the range up to end is appended.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

std::size_t DigitCount(int number) { return std::to_string(number).size(); }

const std::string& Value(const LayoutRow& row, int column) { return row.values[std::size_t(column - 1)]; }

class TextLayout final : public ReportLayout {
public:
    // digits_ is the width of the largest row number; for example, it is 3 when rowCount is 120.
    explicit TextLayout(LayoutShape shape) : shape_(std::move(shape)), digits_(DigitCount(shape_.rowCount)) {}

    void AppendHead(std::string& out, const LayoutRow& header) const override {
        const std::size_t start = out.size();
        AppendLine(out, header, 0, true);
        // The header line is measured in characters, not bytes, so the dashes under it match its
        // visible length.
        const std::size_t length = Utf8Length(std::string_view(out).substr(start, out.size() - start));
        out += kEndOfLine;
        out.append(length, '-');
        out += kEndOfLine;
    }

    void AppendRow(std::string& out, const LayoutRow& row, int number) const override {
        AppendLine(out, row, number, false);
        out += kEndOfLine;
    }

    void AppendTail(std::string& out, const LayoutRow& header, const LayoutRow& summary) const override {
        if (!shape_.summary) return;
        std::string line;
        // The header line is built again in a scratch string only to size the rule above the
        // summary.
        AppendLine(line, header, 0, true);
        out.append(Utf8Length(line), '-');
        out += kEndOfLine;
        AppendLine(out, summary, 0, false);
        out += kEndOfLine;
    }

private:
    // number 0: the header or the summary line.
    void AppendLine(std::string& out, const LayoutRow& row, int number, bool header) const {
        // Row numbers take digits_ + 1 columns: with digits_ 3, row 7 is written as "7" followed
        // by three spaces.
        if (shape_.numeration && number > 0) {
            AppendNumber(out, number);
            out.append(digits_ - DigitCount(number) + 1, ' ');
        }
        // Level 1 has no indent and each further level adds one space. The padding that follows
        // counts the indent too, so names line up against widths[0].
        const std::size_t indent = std::size_t(row.level - 1);
        out.append(indent, ' ');
        out += row.name;
        Pad(out, indent + Utf8Length(row.name), shape_.widths[0]);
        // The header and summary lines get the same digits_ + 1 spaces after the name column, so
        // every line has the same length.
        if (shape_.numeration && number == 0) out.append(digits_ + 1, ' ');
        for (const int column : shape_.columns) {
            const std::string& value = Value(row, column);
            const std::size_t length = Utf8Length(value);
            // Text cells and all header cells are left-aligned after one space. Number cells are
            // right-aligned within width + 1, so "12" in a column of width 5 gets four spaces
            // before it.
            if (header || !IsNumberColumn(column)) {
                out += ' ';
                out += value;
                Pad(out, length, shape_.widths[std::size_t(column)]);
            } else {
                Pad(out, length, shape_.widths[std::size_t(column)] + 1);
                out += value;
            }
        }
    }

    static void Pad(std::string& out, std::size_t length, std::size_t width) {
        if (width > length) out.append(width - length, ' ');
    }

    const LayoutShape shape_;
    const std::size_t digits_;
};

class DifLayout final : public ReportLayout {
public:
    explicit DifLayout(LayoutShape shape) : shape_(std::move(shape)) {}

    void AppendHead(std::string& out, const LayoutRow& header) const override {
        // VECTORS gives the column count plus the name column, and TUPLES gives the row count plus
        // the header tuple.
        for (const std::string_view line : {"TABLE", "0,1", "\"EXCEL\"", "VECTORS"}) AppendLine(out, line);
        out += "0,";
        AppendNumber(out, std::int64_t(shape_.columns.size()) + 1);
        out += kEndOfLine;
        for (const std::string_view line : {"\"\"", "TUPLES"}) AppendLine(out, line);
        out += "0,";
        AppendNumber(out, std::int64_t(shape_.rowCount) + 1);
        out += kEndOfLine;
        for (const std::string_view line : {"\"\"", "DATA", "0,0", "\"\"", "-1,0"}) AppendLine(out, line);
        AppendTuple(out, header, true);
    }

    void AppendRow(std::string& out, const LayoutRow& row, int) const override { AppendTuple(out, row, false); }

    // The DIF tail writes no summary row and only ends the data.
    void AppendTail(std::string& out, const LayoutRow&, const LayoutRow&) const override { AppendLine(out, "EOD"); }

private:
    static void AppendLine(std::string& out, std::string_view line) {
        out += line;
        out += kEndOfLine;
    }

    static void AppendString(std::string& out, std::size_t indent, std::string_view text) {
        // A string cell is "1,0" followed by the quoted text on the next line.
        out += "1,0\r\n\"";
        out.append(indent, ' ');
        // Every quote doubled: each run up to a quote is written with that quote once more.
        for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
            // For example, a"b is written as "a""b".
            out += text.substr(0, quote + 1);
            out += '"';
            text.remove_prefix(quote + 1);
        }
        out += text;
        out += '"';
        out += kEndOfLine;
    }

    void AppendTuple(std::string& out, const LayoutRow& row, bool header) const {
        out += "BOT\r\n";
        // Names are indented inside the quotes by three spaces for each level below 1.
        AppendString(out, 3 * std::size_t(row.level - 1), row.name);
        for (const int column : shape_.columns) {
            const std::string& value = Value(row, column);
            // Only plain decimals in number columns become numeric cells ("0,value" then V).
            // Header cells and any other value, such as "1:05", stay strings.
            if (!header && IsNumberColumn(column) && IsPlainDecimal(value)) {
                out += "0,";
                out += value;
                out += "\r\nV\r\n";
            } else {
                AppendString(out, 0, value);
            }
        }
        // The -1,0 line closes the tuple; the next BOT or the final EOD follows it.
        AppendLine(out, "-1,0");
    }

    const LayoutShape shape_;
};

class HtmlLayout final : public ReportLayout {
public:
    explicit HtmlLayout(LayoutShape shape) : shape_(std::move(shape)) {}

    void AppendHead(std::string& out, const LayoutRow& header) const override {
        out += "<HTML><HEAD>\r\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
               "<TITLE></TITLE></HEAD><BODY><CENTER><TABLE RULES=cols CELLSPACING=\"0\" CELLPADDING=\"2\" "
               "BORDER=\"1\">\r\n";
        AppendLine(out, header, 0, RowKind::Header);
    }

    void AppendRow(std::string& out, const LayoutRow& row, int number) const override {
        AppendLine(out, row, number, RowKind::Data);
    }

    void AppendTail(std::string& out, const LayoutRow&, const LayoutRow& summary) const override {
        if (shape_.summary) AppendLine(out, summary, 0, RowKind::Summary);
        out += "</TABLE></CENTER></BODY></HTML>\r\n";
    }

private:
    enum class RowKind { Header, Data, Summary };

    static void AppendEscaped(std::string& out, std::string_view text) {
        // Only &, < and > are replaced; quotes pass through unchanged.
        const auto special = [](char c) { return c == '&' || c == '<' || c == '>'; };
        std::size_t plain = 0;  // the start of the run not yet written
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!special(text[i])) continue;
            // Each run between special characters goes out in one append, so "a<b" becomes
            // "a&lt;b".
            out.append(text.data() + plain, i - plain);
            out += text[i] == '&' ? "&amp;" : text[i] == '<' ? "&lt;" : "&gt;";
            plain = i + 1;
        }
        out.append(text.data() + plain, text.size() - plain);
    }

    // The header and the summary row are heading cells (TH); number counts data rows only.
    void AppendLine(std::string& out, const LayoutRow& row, int number, RowKind kind) const {
        static constexpr std::array<std::string_view, 6> kLevelColours{"#CECECE", "#F8F8F8", "#F0F0F0",
                                                                       "#E8E8E8", "#E0E0E0", "#D6D6D6"};
        const bool heading = kind != RowKind::Data;
        const std::string_view tag = heading ? "TH" : "TD";
        out += "<TR BGCOLOR=\"";
        // Data rows cycle through six colours by level, so level 7 reuses level 1's "#F8F8F8".
        // Header and summary rows share one grey.
        out += heading ? "#C6C6C6" : kLevelColours[std::size_t(row.level % 6)];
        out += "\">";
        out += '<';
        out += tag;
        if (shape_.numeration) {
            if (heading) {
                // With numbering on, a heading's name cell also spans the number column. A data
                // row writes its number in a cell of its own and then opens the name cell.
                out += " COLSPAN=2";
            } else {
                // out += ">" returns out, so the number follows the closing bracket of the opening
                // tag.
                AppendNumber(out += ">", number);
                out += "</TD><TD";
            }
        }
        out += " ALIGN=left NOWRAP>";
        // Two dots for each level below 1 stand in for indentation.
        out.append(2 * std::size_t(row.level - 1), '.');
        AppendEscaped(out, row.name);
        const std::string_view close = heading ? "</TH>" : "</TD>";
        out += close;
        for (const int column : shape_.columns) {
            // Header cells stay left-aligned; number columns of data and summary rows align right.
            const bool right = kind != RowKind::Header && IsNumberColumn(column);
            out += '<';
            out += tag;
            out += right ? " ALIGN=right NOWRAP>" : " ALIGN=left NOWRAP>";
            AppendEscaped(out, Value(row, column));
            out += close;
        }
        out += "</TR>\r\n";
    }

    const LayoutShape shape_;
};

}  // namespace

bool IsPlainDecimal(std::string_view value) {
    // Accepts an optional minus, then digits, then optionally a point with digits after it. With
    // no point the fraction counts as "0". So "12" and "-3.5" pass, while "3.", ".5", "" and "1,5"
    // fail.
    if (value.starts_with('-')) value.remove_prefix(1);
    const std::size_t point = value.find('.');
    const std::string_view whole = value.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view("0") : value.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(whole) && digits(fraction);
}

std::unique_ptr<ReportLayout> MakeReportLayout(ReportFormat format, LayoutShape shape) {
    switch (format) {
        case ReportFormat::Text: return std::make_unique<TextLayout>(std::move(shape));
        case ReportFormat::Dif: return std::make_unique<DifLayout>(std::move(shape));
        case ReportFormat::Html: return std::make_unique<HtmlLayout>(std::move(shape));
    }
    // Returns nullptr only for a format value outside the three handled above.
    return nullptr;
}

}  // namespace velmora
