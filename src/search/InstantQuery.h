#pragma once

// The query language of the instant search, parsed and compiled once per keystroke.
//
//   night love            every word occurs in the name as the browser shows it
//   "night love"          the phrase occurs as written, blanks included
//   artist:owls           a field holds the text: name, title, artist, album, comment, path (the
//                         folder path within the volume), vol (the volume's name); ext: equals
//   year:1990..1999       numbers: =, <, <=, >, >= or a range a..b (a.. and ..b are open): year,
//                         track, bitrate (kbit/s), samplerate (Hz), size (b, kb, mb, gb),
//                         duration (seconds, m:ss or h:mm:ss)
//   mode:joint            choices: mode mono|stereo|joint|dual, vbr, tag and marked yes|no,
//                         is file|folder|volume; a field's values joined by "|" are alternatives
//   -live  a | b  a OR b  ( )   exclusion, either, grouping; terms side by side must all hold
//
// Texts are compared with case and accents ignored (TextFolding.h) unless case is to match.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

enum class QueryField {
    Name,
    Title,
    Artist,
    Album,
    Comment,
    Path,
    Volume,
    Extension,
    Year,
    Track,
    Bitrate,
    SampleRate,
    Size,
    Duration,
    Mode,
    Vbr,
    Tag,
    Is,
    Marked,
};

// What a number or choice field compares: the node's value lies in [low, high].
struct QueryRange {
    std::int64_t low;
    std::int64_t high;
    bool operator==(const QueryRange&) const = default;
};

enum class QueryNodeKind { All, Any, Not, Text, Number };

struct QueryNode {
    QueryNodeKind kind = QueryNodeKind::All;
    QueryField field = QueryField::Name;
    std::string text;   // Text: what must occur, folded unless case is to match
    QueryRange range{};  // Number: sizes in bytes, durations in seconds, sample rates in tens of
                         // hertz as records keep them; choices as the codes of the record
    std::vector<QueryNode> children;  // All, Any, Not (one child)

    bool operator==(const QueryNode&) const = default;
};

// Kinds of node for the choice field is:, and the codes its range holds.
enum class QueryNodeType { Volume = 1, Folder = 2, File = 3 };

struct QueryError {
    int position;  // of the offending character, counted in characters from 1
    std::string message;

    // "position 7: unknown field "colour""
    std::string Text() const;
};

class InstantQuery {
public:
    // The query of a text; a text without terms gives an error at position 1.
    static std::variant<InstantQuery, QueryError> Parse(std::string_view text, bool matchCase);

    const QueryNode& Root() const { return root_; }
    bool MatchCase() const { return matchCase_; }
    // True when a term reads the folder path or the volume of a node.
    bool UsesAncestors() const { return usesAncestors_; }
    // True when a term reads more of a record than its name and mark: numbers or tag texts.
    bool UsesRecordFields() const { return usesRecordFields_; }
    // True when whatever this query finds, `older` finds too: its results can be filtered
    // instead of searching everything again.
    bool Narrows(const InstantQuery& older) const;

private:
    QueryNode root_;
    bool matchCase_ = false;
    bool usesAncestors_ = false;
    bool usesRecordFields_ = false;
};

}  // namespace velmora
