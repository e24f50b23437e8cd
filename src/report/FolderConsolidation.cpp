/*
 * Works out the values a folder row shows when the folder holds only files. ConsolidateFolder
 * reads each child record once, feeding its numbers to a CommonBitRate and seven texts to
 * CommonText accumulators, one per shared column. ConsolidateFolderRows runs it for each folder
 * row and stores the results that have something to show in rows.folderValues, giving the row the
 * index of its entry. It also widens the column widths when they matter.
 */
#include "report/FolderConsolidation.h"

#include "core/DerivedValues.h"
#include "core/RecordCodec.h"
#include "report/ReportCopy.h"

#include <algorithm>

namespace velmora {
namespace {

// A text that all files share: the first non-empty one, as long as every later one equals it.
class CommonText {
public:
    void Add(std::string_view text) {
        // Once two texts differ the result stays empty for good. Empty texts before the first
        // non-empty one are ignored: "", "A", "A" gives "A", but "A", "" gives empty, since ""
        // differs from "A".
        if (differs_) return;
        if (!candidate_) {
            if (!text.empty()) candidate_ = std::string(text);
        } else if (text != *candidate_) {
            differs_ = true;
        }
    }
    // Forces an empty result, whatever the texts are.
    void SetDiffers() { differs_ = true; }
    std::string Result() const { return candidate_ && !differs_ ? *candidate_ : std::string(); }

private:
    std::optional<std::string> candidate_;
    bool differs_ = false;
};

// The bit rate all constant-bit-rate files share: -1 before the first, 0 once two differ.
class CommonBitRate {
public:
    void Add(const RecordNumberFields& n) {
        // Files whose second field is 0 count for nothing, and once two rates have differed no
        // later file is looked at.
        if (n[1] == 0 || rate_ == 0) return;
        // A negative second field marks a variable-rate file.
        if (n[1] < 0) {
            variable_ = true;
            return;
        }
        constant_ = true;
        // The estimate is snapped before comparing, so files whose estimates snap to the same rate
        // agree.
        const std::int64_t rate = SnapBitrate(EstimateBitrate(n[0], n[1]), n[2], n[3], n[4], n[5]);
        if (rate_ == -1) {
            rate_ = rate;
        } else if (rate != rate_) {
            rate_ = 0;
        }
    }
    bool AllVariable() const { return variable_ && !constant_; }
    // A snapped rate of 0 leaves rate_ at 0, which also fails this test.
    bool AllConstant() const { return constant_ && !variable_ && rate_ > 0; }

private:
    std::int64_t rate_ = -1;
    bool variable_ = false;
    bool constant_ = false;
};

}  // namespace

std::optional<FolderValues> ConsolidateFolder(const CollectionTree& tree, Position folder, const ReportValues& values) {
    const int childLevel = tree.Level(folder) + 1;
    const Position end = tree.SubtreeEnd(folder);
    CommonBitRate bitRate;
    std::array<CommonText, kSharedColumns.size()> shared;
    for (Position child = folder + 1; child < end; ++child) {
        // A child deeper than the next level, or one with children of its own, means the folder
        // holds a folder, and then no values are returned at all.
        if (tree.Level(child) != childLevel || tree.HasChildren(child)) return std::nullopt;
        const std::string_view text = tree.Text(child);
        RecordNumberFields n{};
        RecordTextViews texts;
        RecordFields(text, n, texts);
        bitRate.Add(n);
        // Compared as the decimal text of ten times the third field; for example, 4410 gives
        // "44100".
        shared[0].Add(std::to_string(std::int64_t(n[2]) * 10));
        shared[1].Add(values.ChannelMode(n[3]));
        // A zero fifth field in any file empties the third shared value.
        if (n[4] == 0) shared[2].SetDiffers();
        shared[2].Add(values.FormatName(n[4], n[5]));
        shared[3].Add(texts[1]);
        shared[4].Add(texts[2]);
        shared[5].Add(texts[4]);
        shared[6].Add(texts[5]);
    }
    FolderValues result;
    // At most one label applies, since AllVariable needs no constant file and AllConstant needs no
    // variable one. With neither, rateLabel stays empty.
    if (bitRate.AllVariable()) result.rateLabel = values.VbrLabel();
    if (bitRate.AllConstant()) result.rateLabel = values.CbrLabel();
    for (std::size_t k = 0; k < shared.size(); ++k) result.shared[k] = shared[k].Result();
    return result;
}

bool ConsolidateFolderRows(ReportRows& rows, const CollectionTree& tree, const ReportOptions& options,
                           ReportProgress& progress) {
    const bool measure = ValueWidthsMatter(rows, options);
    const ReportValues values(tree, rows, options);
    RowValueArray rowValues;
    for (int index = 0; index < rows.Count(); ++index) {
        if (progress.StopRequested()) return false;
        progress.ProgressChanged(index, rows.Count() - 1);
        ReportRow& row = rows.rows[std::size_t(index)];
        if (row.kind != RowKind::Folder) continue;
        progress.ObjectChanged(values.Name(row));
        std::optional<FolderValues> folder = ConsolidateFolder(tree, row.node, values);
        // A folder with no label and no shared text, including an empty folder, gets no entry, so
        // the row's folderValues stays unset.
        if (!folder || (folder->rateLabel.empty() && std::ranges::all_of(folder->shared, &std::string::empty))) continue;
        row.folderValues = int(rows.folderValues.size());
        rows.folderValues.push_back(std::move(*folder));
        if (measure) {
            values.Fill(row, rowValues);
            // A name width of 0 leaves the name column as it is, so only the value columns widen.
            WidenToRow(rows, 0, rowValues);
        }
    }
    progress.ObjectChanged({});
    return true;
}

}  // namespace velmora
