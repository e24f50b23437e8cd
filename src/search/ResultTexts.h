#pragma once

// What the result windows show for a found node: their columns, the texts of a row, the values
// rows are sorted by, and the window captions. The command line prints the same texts.

#include "core/CollectionTree.h"
#include "core/MessageIds.h"
#include "search/Duplicates.h"
#include "search/PropertySearch.h"
#include "search/TagSearch.h"
#include "search/VolumeMounts.h"

#include <QString>

#include <memory>
#include <vector>

namespace velmora {

enum class ResultColumn {
    Name,
    Directory,
    Size,           // megabytes with two decimals
    DuplicateSize,  // megabytes with three decimals
    Duration,
    BitRate,  // with ABR, VBR or CBR
    Title,
    Artist,
    Album,
    Track,
    Year,
    Comment,
    PropertyBitRate,  // VBR or CBR
    SampleRate,
    ChannelMode,
    Type,
    ValidTag,
    Volume,  // the file's volume and where its drive is mounted, or that it is not
};

struct ResultColumnSpec {
    ResultColumn column;
    Msg header;
    int width;
    bool rightAligned;
};

// The columns of each result window in order; the tag and property windows keep only the
// columns of the terms in use.
std::vector<ResultColumnSpec> NameResultColumns();
// With the audio compared, also the volume and the type of each file: which copy is better, and
// which can be reached now.
std::vector<ResultColumnSpec> DuplicateResultColumns(const DuplicateQuery& query = {});
std::vector<ResultColumnSpec> TagResultColumns(const TagTerms& terms);
std::vector<ResultColumnSpec> PropertyResultColumns(const PropertyTerms& terms);

// How the Directory column names the folder of a node: its ancestors from the volume down to its
// parent, joined by "\".
struct PathRule {
    // In a collection search the volume contributes its caption in the view tree: the whole name
    // with View > Full path, else the label before the first backslash.
    bool fullPath = false;
    // The volume always contributes its whole name (the duplicates' saved list).
    bool volumeRecordName = false;
    // A drive search: the source's mount point. The volume's label is dropped and the rest
    // follows the mount point with "/" separators, a real path on disk.
    QString driveRoot;
};

QString NodeDirectory(const CollectionTree& tree, Position position, const PathRule& rule);

// NodeDirectory for rows one after another: the text of a folder is made once for a run of its
// rows.
class DirectoryTexts {
public:
    DirectoryTexts(const CollectionTree& tree, PathRule rule) : tree_(&tree), rule_(std::move(rule)) {}
    QString Of(Position position) const;
    const PathRule& Rule() const { return rule_; }

private:
    const CollectionTree* tree_;
    PathRule rule_;
    mutable Position parent_ = kNoPosition;
    mutable QString text_;
};

// A column's shown text and sort value for found nodes.
class ResultTexts {
public:
    ResultTexts(const CollectionTree& tree, PathRule rule, bool showExtensions);

    QString Text(ResultColumn column, Position position) const;
    // Directory, the separator and the Name text: a line of the saved list.
    QString PathLine(Position position) const;
    // The numeric order of the Size, Duration and Bit rate columns of the name and duplicates
    // windows: N1, |N2|, N1 / |N2| (0 without a duration).
    static bool SortsByNumber(ResultColumn column);
    double SortNumber(ResultColumn column, Position position) const;

    const CollectionTree& Tree() const { return tree_; }
    const PathRule& Rule() const { return directories_.Rule(); }
    // The Volume column tells where each volume's drive is mounted from these.
    void SetVolumeMounts(std::shared_ptr<const VolumeMounts> mounts) { mounts_ = std::move(mounts); }

private:
    QString VolumeText(Position position) const;

    const CollectionTree& tree_;
    DirectoryTexts directories_;
    bool showExtensions_;
    std::shared_ptr<const VolumeMounts> mounts_;
};

QString NameResultsCaption(const QString& searchText, std::size_t count);
QString TagResultsCaption(std::size_t count);
QString PropertyResultsCaption(std::size_t count);
QString DuplicateResultsCaption(std::size_t count);

// The text of a group of duplicates, from its first member: name, artist - title, size and
// duration, as far as they are compared; for the audio alone, artist - title, or the name of a
// file without them.
QString DuplicateGroupText(const CollectionTree& tree, Position first, const DuplicateQuery& query);

// The texts of the value tables of the property terms.
QString PropertyOperatorText(int op);
QString PropertyValueText(PropertyTerm term, int value);

}  // namespace velmora
