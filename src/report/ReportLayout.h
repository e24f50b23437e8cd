#pragma once

// The three layouts of a report: a fixed-width text table, DIF for spreadsheets and an HTML page
// with one table. A layout turns the header row, every data row and the summary row into lines,
// each ended by CR LF, and adds what stands before and after them.

#include "report/ReportOptions.h"
#include "report/ReportValues.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct LayoutShape {
    // The columns written after the name: included ones of width above 0, in the user's order.
    std::vector<int> columns;
    std::array<std::size_t, kReportColumns + 1> widths{};
    int rowCount = 0;
    bool numeration = false;
    bool summary = false;
};

struct LayoutRow {
    std::string_view name;
    const RowValueArray& values;
    int level;
};

class ReportLayout {
public:
    virtual ~ReportLayout() = default;
    // Everything before the data rows, the header row included.
    virtual void AppendHead(std::string& out, const LayoutRow& header) const = 0;
    // number: 1 for the first data row.
    virtual void AppendRow(std::string& out, const LayoutRow& row, int number) const = 0;
    // Everything after the data rows; the summary row only when the shape asks for it.
    virtual void AppendTail(std::string& out, const LayoutRow& header, const LayoutRow& summary) const = 0;
};

std::unique_ptr<ReportLayout> MakeReportLayout(ReportFormat format, LayoutShape shape);

// A plain decimal number: digits, optionally a minus sign before and "." with digits after.
bool IsPlainDecimal(std::string_view value);

}  // namespace velmora
