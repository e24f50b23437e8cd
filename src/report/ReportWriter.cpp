/*
 * Drives a whole report. It copies the selected rows, sorts them if asked and consolidates folder
 * rows, then formats them and streams them to the target in chunks. The target is committed only
 * after every row has been written. ReportRun keeps the summary name and values from MakeSummary
 * until AppendTail uses them. A ReportValues derives each row's texts as it is written, and a
 * CommonValues collects what all rows share for the summary. A stop or a failed write ends the run
 * early as Stopped or WriteFailed, without Commit.
 */
#include "report/ReportWriter.h"

#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "platform/Text.h"
#include "report/FolderConsolidation.h"
#include "report/ReportColumns.h"
#include "report/ReportCopy.h"
#include "report/ReportLayout.h"
#include "report/ReportSort.h"
#include "report/ReportValues.h"

namespace velmora {
namespace {

// Output collects in memory until it reaches 1 MiB (2^20 bytes), then goes to the target in one
// write.
constexpr std::size_t kWriteChunk = 1 << 20;

// The values every row shares, column by column (empty where two rows differ).
class CommonValues {
public:
    void Add(const RowValueArray& values) {
        // The first row's values seed the common set; later rows can only clear entries, never add
        // them.
        if (first_) {
            common_ = values;
            first_ = false;
            return;
        }
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (values[c] != common_[c]) common_[c].clear();
        }
    }
    const std::string& Column(int column) const { return common_[std::size_t(column - 1)]; }

private:
    RowValueArray common_;
    bool first_ = true;
};

class ReportRun {
public:
    ReportRun(const CollectionTree& tree, const ReportOptions& options, SafeFileWriter& target,
              ReportProgress& progress)
        : tree_(tree), options_(options), target_(target), progress_(progress) {}

    ReportOutcome Run(const QString& collectionFile) {
        if (progress_.StopRequested()) return ReportOutcome::Stopped;
        progress_.PhaseChanged(Msg::CopySelectedObjects);
        std::optional<ReportRows> rows = CopyReportRows(tree_, options_, collectionFile, progress_);
        ReportOutcome outcome = ReportOutcome::Stopped;
        // A copy that yields no rows counts as Stopped, as does a false result from Arrange.
        if (rows) outcome = Arrange(*rows) ? FormatAndWrite(*rows) : ReportOutcome::Stopped;
        // ClearBuffer is announced on every path, whether the report was stopped or not.
        progress_.PhaseChanged(Msg::ClearBuffer);
        return outcome;
    }

private:
    bool Arrange(ReportRows& rows) {
        if (options_.sorting) {
            progress_.PhaseChanged(Msg::Sorting);
            if (!SortReportRows(rows, tree_, options_, progress_)) return false;
        }
        // Consolidation runs only when folder rows are reported; its false result, like the
        // sort's, means stopped.
        return !options_.Rows(RowKind::Folder) || ConsolidateFolderRows(rows, tree_, options_, progress_);
    }

    void MakeSummary(ReportRows& rows) {
        // A report of 120 rows is named "120 " followed by the Objects text.
        summaryName_ = std::to_string(rows.Count()) + ' ' + MessageText(Msg::Objects).toStdString();
        const auto set = [&](int column, std::string value) {
            if (options_.Included(column)) summary_[std::size_t(column - 1)] = std::move(value);
        };
        set(kColumnSize, ReportSize(rows.totalSize));
        set(kColumnDuration, ReportLongDuration(rows.totalDuration));
        // A total duration of zero leaves the bit-rate column of the summary empty.
        if (rows.totalDuration > 0) {
            set(kColumnBitRate, ReportBitRate(MessageText(Msg::Abr).toStdString(),
                                              EstimateBitrate(rows.totalSize, rows.totalDuration)));
        }
        set(kColumnFolderCount, std::to_string(rows.containerRows));
        set(kColumnFileCount, std::to_string(rows.fileRows));
        WidenToRow(rows, Utf8Length(summaryName_), summary_);
    }

    LayoutShape Shape(const ReportRows& rows) const {
        LayoutShape shape;
        for (const int column : options_.order) {
            // A column is laid out only when it is included and some row gave it a width above
            // zero, in the user's order.
            if (options_.Included(column) && rows.widths[std::size_t(column)] > 0) shape.columns.push_back(column);
        }
        shape.widths = rows.widths;
        shape.rowCount = rows.Count();
        // DIF output never gets numbering or a summary row, whatever the options say.
        shape.numeration = options_.numeration && options_.format != ReportFormat::Dif;
        shape.summary = options_.summary && options_.format != ReportFormat::Dif;
        return shape;
    }

    bool Flush(std::string& out, bool always) {
        // Unforced writes wait until the buffer reaches kWriteChunk; the buffer is cleared even
        // when the write fails.
        if (!always && out.size() < kWriteChunk) return true;
        const bool written = target_.Write(out);
        out.clear();
        return written;
    }

    ReportOutcome FormatAndWrite(ReportRows& rows) {
        progress_.PhaseChanged(Msg::FormatReport);
        MakeSummary(rows);
        const LayoutShape shape = Shape(rows);
        const std::unique_ptr<ReportLayout> layout = MakeReportLayout(options_.format, shape);
        if (!layout) return ReportOutcome::WriteFailed;

        RowValueArray headerValues;
        for (int c = 1; c <= kReportColumns; ++c) {
            if (options_.Included(c)) headerValues[std::size_t(c - 1)] = ReportColumnHeaderLabel(c).toStdString();
        }
        const std::string headerName = MessageText(Msg::Name).toStdString();
        const LayoutRow header{headerName, headerValues, 1};
        std::string out;
        layout->AppendHead(out, header);

        const ReportValues values(tree_, rows, options_);
        // Only DIF shows file durations in long form; the other formats use the short one.
        const bool longDurations = options_.format == ReportFormat::Dif;
        RowValueArray rowValues;
        CommonValues common;
        int number = 0;
        bool written = true;
        rows.ForEachInOrder([&](int index) {
            if (progress_.StopRequested()) return false;
            ++number;
            progress_.ProgressChanged(number, rows.Count());
            const ReportRow& row = rows.rows[std::size_t(index)];
            const std::string_view name = values.Name(row);
            progress_.ObjectChanged(name);
            values.Fill(row, rowValues, longDurations);
            // Common values are collected only when a summary row will be written.
            if (shape.summary) common.Add(rowValues);
            layout->AppendRow(out, {name, rowValues, row.depth}, number);
            // A failed write returns false, which ends ForEachInOrder at once.
            written = Flush(out, false);
            return written;
        });
        // Clears the object line once the rows are done, whether they all ran or not.
        progress_.ObjectChanged({});
        if (!written) return ReportOutcome::WriteFailed;
        // With every write successful, fewer rows than counted can only mean a stop request ended
        // the loop.
        if (number < rows.Count()) return ReportOutcome::Stopped;

        progress_.PhaseChanged(Msg::WriteReportFile);
        // Columns outside this list keep what MakeSummary set. Those in it get the value every row
        // shares, and stay empty where rows differ.
        for (const int column : {4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16}) {
            summary_[std::size_t(column - 1)] = common.Column(column);
        }
        layout->AppendTail(out, header, {summaryName_, summary_, 1});
        if (!Flush(out, true)) return ReportOutcome::WriteFailed;
        // Only a Failed commit counts as a failure; any other outcome is reported as Written.
        return target_.Commit() == SafeFileWriter::Outcome::Failed ? ReportOutcome::WriteFailed
                                                                   : ReportOutcome::Written;
    }

    const CollectionTree& tree_;
    const ReportOptions& options_;
    SafeFileWriter& target_;
    ReportProgress& progress_;
    std::string summaryName_;
    RowValueArray summary_;
};

}  // namespace

ReportOutcome WriteReport(const CollectionTree& tree, const ReportOptions& options, const QString& collectionFile,
                          SafeFileWriter& target, ReportProgress& progress) {
    return ReportRun(tree, options, target, progress).Run(collectionFile);
}

}  // namespace velmora
