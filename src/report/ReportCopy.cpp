/*
 * Builds the report's rows in one pre-order walk of the tree. KindOfRow decides whether a node
 * makes a row, and DepthOf decides how far that row is indented. Rows are linked into a tree of
 * firstChild and nextSibling indices while the widths and file totals accumulate. Names and values
 * come from a ReportValues; they are filled only when ValueWidthsMatter says the widths change the
 * output, and WidenToRow folds each row into rows.widths.
 */
#include "report/ReportCopy.h"

#include "core/DerivedValues.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "platform/Text.h"
#include "report/ReportColumns.h"
#include "report/ReportValues.h"

#include <QFileInfo>

#include <cstdlib>

namespace velmora {
namespace {

// The row kind a node makes with these options, if any.
std::optional<RowKind> KindOfRow(const CollectionTree& tree, Position node, const ReportOptions& options) {
    const int level = tree.Level(node);
    // Nodes with children make container rows by level: 0 the collection, 1 a volume, deeper a
    // folder. Leaves make file rows only from level 2 down, so a childless volume makes no row.
    if (tree.HasChildren(node)) {
        const RowKind kind = level == 0 ? RowKind::Collection : level == 1 ? RowKind::Volume : RowKind::Folder;
        if (options.Rows(kind)) return kind;
    } else if (level >= 2 && options.Rows(RowKind::File)) {
        return RowKind::File;
    }
    return std::nullopt;
}

int DepthOf(RowKind kind, int level, const ReportOptions& options) {
    // Depth counts only the levels that make rows. With collection and volume rows on, above is 2:
    // a volume at level 1 has depth 2, a folder at level 2 has depth 3, and a file at level 3 has
    // depth 4, or 3 when folder rows are off.
    const int above = int(options.Rows(RowKind::Collection)) + int(options.Rows(RowKind::Volume));
    switch (kind) {
        case RowKind::Collection: return 1;
        case RowKind::Volume: return 1 + int(options.Rows(RowKind::Collection));
        case RowKind::Folder: return above + level - 1;
        case RowKind::File: return above + (options.Rows(RowKind::Folder) ? level - 1 : 1);
    }
    return 1;
}

bool OnlyCollectionRows(const ReportOptions& options) {
    // With only collection rows, no node below the root can make a row, which lets the walk stop
    // after the root.
    return options.Rows(RowKind::Collection) && !options.Rows(RowKind::Volume) && !options.Rows(RowKind::Folder) &&
           !options.Rows(RowKind::File);
}

}  // namespace

void WidenToRow(ReportRows& rows, std::size_t nameWidth, const std::array<std::string, kReportColumns>& values) {
    // Column 0 is the name; value column c uses widths[c] and values[c-1].
    rows.widths[0] = std::max(rows.widths[0], nameWidth);
    for (int c = 1; c <= kReportColumns; ++c) {
        // A value of no more bytes than the width has no more characters either.
        const std::string& value = values[std::size_t(c - 1)];
        std::size_t& width = rows.widths[std::size_t(c)];
        if (value.size() > width) width = std::max(width, Utf8Length(value));
    }
}

bool ValueWidthsMatter(const ReportRows& rows, const ReportOptions& options) {
    if (options.format == ReportFormat::Text) return true;
    for (int c = 1; c <= kReportColumns; ++c) {
        // An included column still at width 0 may stay empty throughout and be left out, so its
        // values have to be measured.
        if (options.Included(c) && rows.widths[std::size_t(c)] == 0) return true;
    }
    return false;
}

std::optional<ReportRows> CopyReportRows(const CollectionTree& tree, const ReportOptions& options,
                                         const QString& collectionFile, ReportProgress& progress) {
    ReportRows rows;
    // Made of the collection message, a space and the file name without its folder.
    rows.collectionName = (MessageText(Msg::Collection) + u' ' + QFileInfo(collectionFile).fileName()).toStdString();
    rows.widths[0] = Utf8Length(MessageText(Msg::Name).toStdString());
    for (int c = 1; c <= kReportColumns; ++c) {
        // Widths start at the header labels' character counts, so no included column is narrower
        // than its heading.
        if (options.Included(c)) rows.widths[std::size_t(c)] = Utf8Length(ReportColumnHeaderLabel(c).toStdString());
    }

    const bool measure = ValueWidthsMatter(rows, options);
    const ReportValues values(tree, rows, options);
    RowValueArray rowValues;
    // nearest[L]: the row made from the node at level L of the current path or, failing that, from
    // its nearest ancestor that made one; lastChild[r]: the last row nested under row r so far.
    std::vector<int> nearest;
    std::vector<int> lastChild;
    int lastTopRow = kNoRow;
    const int count = tree.Count();
    // At most one row per node; pages that stay unused are never touched.
    rows.rows.reserve(std::size_t(count));
    lastChild.reserve(std::size_t(count));
    for (Position node = 0; node < count; ++node) {
        if (progress.StopRequested()) return std::nullopt;
        progress.ProgressChanged(node, count - 1);
        const int level = tree.Level(node);
        const std::string_view text = tree.Text(node);
        if (level == 1) {
            RecordNumberFields n{};
            RecordNumbers(text, n);
            const std::string_view name = RecordName(text);
            // Every level-1 node adds a volume entry, whether or not it makes a row: its name up
            // to the first backslash and a date from its fifth number field. Pre-order makes the
            // last entry the volume of the nodes that follow.
            rows.volumes.push_back({std::string(name.substr(0, name.find('\\'))), FormatVolumeDate(n[4]).toStdString()});
        }
        // Resizing cuts the entries of levels the walk has left. nearest[level] first inherits the
        // parent's row, so a node without a row hands its ancestor's row on to its descendants.
        nearest.resize(std::size_t(level) + 1);
        const int parent = level == 0 ? kNoRow : nearest[std::size_t(level) - 1];
        nearest[std::size_t(level)] = parent;

        const std::optional<RowKind> kind = KindOfRow(tree, node, options);
        // The root is always in scope. With markedOnly, other nodes count only when marked, yet an
        // unmarked node still passes its ancestor's row down through nearest.
        const bool inScope = level == 0 || !options.markedOnly || IsMarked(text);
        if (inScope) {
            if (level >= 2 && !tree.HasChildren(node)) {
                RecordNumberFields n{};
                RecordNumbers(text, n);
                // Totals cover every in-scope leaf from level 2 down, whether or not file rows are
                // on. The second field counts by its absolute value.
                rows.totalSize += n[0];
                rows.totalDuration += std::abs(std::int64_t(n[1]));
            }
            if (kind) {
                ReportRow row;
                row.node = node;
                // This is -1 for the collection row, which is made before any volume entry exists.
                row.volume = int(rows.volumes.size()) - 1;
                row.kind = *kind;
                row.depth = std::uint16_t(DepthOf(*kind, level, options));
                const int index = rows.Count();
                rows.rows.push_back(row);
                lastChild.push_back(kNoRow);
                const std::string_view name = values.Name(row);
                progress.ObjectChanged(name);
                if (measure) {
                    values.Fill(row, rowValues);
                    // The name's width includes depth - 1 characters of indent.
                    WidenToRow(rows, std::size_t(row.depth - 1) + Utf8Length(name), rowValues);
                }
                // previous is the last row under the same parent, or the last top-level row. The
                // new row becomes its nextSibling, or else the parent's firstChild or firstTopRow
                // when it is the first.
                int& previous = parent == kNoRow ? lastTopRow : lastChild[std::size_t(parent)];
                if (previous != kNoRow) {
                    rows.rows[std::size_t(previous)].nextSibling = index;
                } else if (parent == kNoRow) {
                    rows.firstTopRow = index;
                } else {
                    rows.rows[std::size_t(parent)].firstChild = index;
                }
                previous = index;
                nearest[std::size_t(level)] = index;
                ++(*kind == RowKind::File ? rows.fileRows : rows.containerRows);
            }
        }
        // Stops after the root when only collection rows are asked for.
        if (level == 0 && OnlyCollectionRows(options)) break;
    }
    progress.ObjectChanged({});
    return rows;
}

}  // namespace velmora
