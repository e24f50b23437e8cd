/*
 * Derives the display name and the sixteen column strings of a report row from the record text of
 * its node. Fill clears the array and hands file rows to FillFile and other rows to FillContainer.
 * For a container that has folder values, it then lays those values over the container's own.
 * Last, it clears every excluded column. The label texts, the decimal separator and the channel
 * mode names are fetched once in the constructor. Format names are looked up on first use and
 * cached in a mutable map, which is why an instance belongs to one thread.
 */
#include "report/ReportValues.h"

#include "browser/BrowserTexts.h"
#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "platform/LocaleInfo.h"
#include "report/ReportColumns.h"

#include <cstdlib>

namespace velmora {
namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// Keeps the text before the first backslash, or all of it when there is none: "A\B" gives "A".
std::string_view UpToBackslash(std::string_view name) { return name.substr(0, name.find('\\')); }

// Widened to 64 bits before abs, so the most negative 32-bit value does not overflow.
std::int64_t Absolute(std::int32_t value) { return std::abs(std::int64_t(value)); }

}  // namespace

std::string ReportSize(std::int64_t kib) { return MegabytesText(kib, Utf8(DecimalSeparator())); }

std::string ReportLongDuration(std::int64_t seconds) { return LongDurationText(seconds); }

std::string ReportBitRate(const std::string& label, std::int64_t kbps) {
    // A label L and 192 give "L 192".
    return label + ' ' + std::to_string(kbps);
}

ReportValues::ReportValues(const CollectionTree& tree, const ReportRows& rows, const ReportOptions& options)
    : tree_(tree),
      rows_(rows),
      options_(options),
      abr_(Utf8(MessageText(Msg::Abr))),
      vbr_(Utf8(MessageText(Msg::Vbr))),
      cbr_(Utf8(MessageText(Msg::Cbr))),
      decimalSeparator_(Utf8(DecimalSeparator())) {
    // channelModes_[n] holds ChannelModeName(n) for n = 0..4.
    for (int n4 = 0; n4 < 5; ++n4) channelModes_[std::size_t(n4)] = Utf8(ChannelModeName(n4));
}

const std::string& ReportValues::ChannelMode(int n4) const {
    // Any n4 outside 1..4, zero and negative values included, uses slot 0.
    return channelModes_[n4 >= 1 && n4 <= 4 ? std::size_t(n4) : 0];
}

const std::string& ReportValues::FormatName(int n5, int n6) const {
    // n5 fills the high 32 bits and n6 the low 32; the cast to unsigned keeps a negative n6 from
    // setting the high bits.
    const std::int64_t key = (std::int64_t(n5) << 32) | std::uint32_t(n6);
    auto found = formatNames_.find(key);
    // Only the first request for a pair calls FormatDescription. Later requests return the cached
    // string, whose reference stays valid because unordered_map keeps its nodes in place on
    // rehash.
    if (found == formatNames_.end()) found = formatNames_.emplace(key, Utf8(FormatDescription(n5, n6))).first;
    return found->second;
}

std::string_view ReportValues::Name(const ReportRow& row) const {
    const std::string_view name = RecordName(tree_.Text(row.node));
    switch (row.kind) {
        // Collection rows ignore their record's name and show the name built during the copy.
        case RowKind::Collection: return rows_.collectionName;
        case RowKind::Volume: return options_.fullPath ? name : UpToBackslash(name);
        case RowKind::Folder: return name;
        case RowKind::File: {
            const std::size_t dot = name.rfind('.');
            // Strips only the last extension unless extensions are shown: "song.live.mp3" gives
            // "song.live", and a name without a dot stays whole.
            return options_.fileExtensions || dot == std::string_view::npos ? name : name.substr(0, dot);
        }
    }
    return name;
}

void ReportValues::Fill(const ReportRow& row, RowValueArray& values, bool longDurations) const {
    // The same array is reused from row to row and the helpers set only some columns, so the old
    // values must go first.
    for (std::string& value : values) value.clear();
    const std::string_view text = tree_.Text(row.node);
    if (row.kind == RowKind::File) {
        FillFile(row, text, values, longDurations);
    } else {
        FillContainer(row, text, values);
        if (row.folderValues >= 0) ApplyFolderValues(rows_.folderValues[std::size_t(row.folderValues)], values);
    }
    // The helpers already skip excluded columns, but folder values are copied without that check,
    // so this pass is what keeps excluded columns empty.
    for (int c = 1; c <= kReportColumns; ++c) {
        if (!options_.Included(c)) values[std::size_t(c - 1)].clear();
    }
}

void ReportValues::FillContainer(const ReportRow& row, std::string_view text, RowValueArray& values) const {
    RecordNumberFields n{};
    RecordNumbers(text, n);
    const auto set = [&](int column, std::string value) {
        if (options_.Included(column)) values[std::size_t(column - 1)] = std::move(value);
    };
    set(kColumnSize, MegabytesText(n[0], decimalSeparator_));
    set(kColumnDuration, LongDurationText(Absolute(n[1])));
    set(kColumnBitRate, ReportBitRate(abr_, EstimateBitrate(n[0], n[1])));
    set(kColumnFolderCount, std::to_string(n[2]));
    set(kColumnFileCount, std::to_string(n[3]));
    // The collection row takes its date from its own record. Other containers take the date of the
    // volume they lie in, only folder rows show its label, and rows before the first volume get
    // neither.
    if (row.kind == RowKind::Collection) {
        set(kColumnDate, Utf8(FormatVolumeDate(n[4])));
    } else if (row.volume >= 0) {
        const ReportVolume& volume = rows_.volumes[std::size_t(row.volume)];
        set(kColumnDate, volume.date);
        if (row.kind == RowKind::Folder) set(kColumnVolume, volume.label);
    }
}

void ReportValues::FillFile(const ReportRow& row, std::string_view text, RowValueArray& values,
                            bool longDurations) const {
    RecordNumberFields n{};
    RecordTextViews texts;
    RecordFields(text, n, texts);
    const auto set = [&](int column, auto&& value) {
        if (options_.Included(column)) values[std::size_t(column - 1)] = std::forward<decltype(value)>(value);
    };
    set(kColumnSize, MegabytesText(n[0], decimalSeparator_));
    // A negative duration marks VBR for the bit-rate column below; its magnitude is still shown as
    // the duration.
    const std::int64_t duration = Absolute(n[1]);
    set(kColumnDuration, longDurations ? LongDurationText(duration) : ShortDurationText(duration));
    // Checked first so that an excluded column skips the estimate. CBR files with a positive
    // duration pass it through SnapBitrate with fields n[2..5]; a zero duration keeps the raw
    // estimate.
    if (options_.Included(kColumnBitRate)) {
        const std::int64_t estimate = EstimateBitrate(n[0], n[1]);
        set(kColumnBitRate, n[1] < 0 ? ReportBitRate(vbr_, estimate)
                                     : ReportBitRate(cbr_, n[1] > 0 ? SnapBitrate(estimate, n[2], n[3], n[4], n[5])
                                                                     : estimate));
    }
    set(kColumnSampleRate, std::to_string(std::int64_t(n[2]) * 10));
    set(kColumnChannelMode, ChannelMode(n[3]));
    // Checked first so that an excluded column never adds entries to the format cache.
    if (options_.Included(kColumnType)) set(kColumnType, FormatName(n[4], n[5]));
    // The six text fields go in order to the six columns that start at kColumnTitle.
    for (int field = 0; field < 6; ++field) set(kColumnTitle + field, texts[std::size_t(field)]);
    if (row.volume >= 0) {
        const ReportVolume& volume = rows_.volumes[std::size_t(row.volume)];
        set(kColumnDate, volume.date);
        set(kColumnVolume, volume.label);
    }
}

void ReportValues::ApplyFolderValues(const FolderValues& folder, RowValueArray& values) const {
    std::string& bitRate = values[kColumnBitRate - 1];
    // Only an Abr-labelled rate is relabelled, and only its label changes: with rateLabel L,
    // "<Abr> 192" becomes "L 192".
    if (!folder.rateLabel.empty() && bitRate.starts_with(abr_ + ' ')) bitRate.replace(0, abr_.size(), folder.rateLabel);
    for (std::size_t k = 0; k < kSharedColumns.size(); ++k) {
        // An empty shared entry means the files differ, so the folder keeps its own value there.
        if (!folder.shared[k].empty()) values[std::size_t(kSharedColumns[k] - 1)] = folder.shared[k];
    }
}

}  // namespace velmora
