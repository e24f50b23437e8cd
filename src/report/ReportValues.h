#pragma once

// The name and the column values of a report row, derived from the record of its node with the
// active message table's texts. Meant for one thread: it caches format names as it goes.

#include "report/ReportRows.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

using RowValueArray = std::array<std::string, kReportColumns>;  // [c - 1] for column c

class ReportValues {
public:
    ReportValues(const CollectionTree& tree, const ReportRows& rows, const ReportOptions& options);

    std::string_view Name(const ReportRow& row) const;
    // The values of the included columns (the others empty), with what a folder shares with its
    // files once consolidation has found it. File durations are short ("03:25") unless
    // longDurations.
    void Fill(const ReportRow& row, RowValueArray& values, bool longDurations = false) const;

    // The labels of the bit-rate column and the channel modes, as the rows show them.
    const std::string& AbrLabel() const { return abr_; }
    const std::string& VbrLabel() const { return vbr_; }
    const std::string& CbrLabel() const { return cbr_; }
    const std::string& ChannelMode(int n4) const;
    const std::string& FormatName(int n5, int n6) const;

private:
    void FillContainer(const ReportRow& row, std::string_view text, RowValueArray& values) const;
    void FillFile(const ReportRow& row, std::string_view text, RowValueArray& values, bool longDurations) const;
    void ApplyFolderValues(const FolderValues& folder, RowValueArray& values) const;

    const CollectionTree& tree_;
    const ReportRows& rows_;
    const ReportOptions& options_;
    const std::string abr_, vbr_, cbr_;
    const std::string decimalSeparator_;
    std::array<std::string, 5> channelModes_;  // unknown, then N4 = 1..4
    mutable std::unordered_map<std::int64_t, std::string> formatNames_;
};

// Megabytes with two decimals, as the size column shows them.
std::string ReportSize(std::int64_t kib);
std::string ReportLongDuration(std::int64_t seconds);
// The label, a blank and the bit rate.
std::string ReportBitRate(const std::string& label, std::int64_t kbps);

}  // namespace velmora
