/*
 * Turns the instant-search text into a tree of QueryNode. A recursive-descent Parser reads groups
 * joined by OR (ParseAny), each made of side-by-side terms (ParseAll). A term is an exclusion, a
 * parenthesised group, a quoted phrase, a bare word or a field with values. Field values become
 * Text nodes or Number nodes holding an inclusive range, with sizes, durations and sample rates
 * converted to the units the records keep. Errors are thrown as Failure with a byte offset, and
 * InstantQuery::Parse turns that offset into a 1-based character position. Narrows compares the
 * top-level terms of two parsed queries.
 */
#include "search/InstantQuery.h"

#include "platform/Text.h"
#include "search/TextFolding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace velmora {
namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

struct FieldName {
    std::string_view name;
    QueryField field;
};

// The parser accepts these words and error messages name them. A field word must be all ASCII
// letters and is matched after lowering, so "Artist:" works.
constexpr std::array<FieldName, 19> kFieldNames = {{
    {"name", QueryField::Name},         {"title", QueryField::Title},   {"artist", QueryField::Artist},
    {"album", QueryField::Album},       {"comment", QueryField::Comment}, {"path", QueryField::Path},
    {"vol", QueryField::Volume},        {"ext", QueryField::Extension}, {"year", QueryField::Year},
    {"track", QueryField::Track},       {"bitrate", QueryField::Bitrate}, {"samplerate", QueryField::SampleRate},
    {"size", QueryField::Size},         {"duration", QueryField::Duration}, {"mode", QueryField::Mode},
    {"vbr", QueryField::Vbr},           {"tag", QueryField::Tag},       {"is", QueryField::Is},
    {"marked", QueryField::Marked},
}};

struct Choice {
    std::string_view word;
    std::int64_t code;
};

// These are the codes a choice field's one-point range holds: "mode:joint" gives [2, 2].
constexpr std::array<Choice, 4> kModes = {{{"stereo", 1}, {"joint", 2}, {"dual", 3}, {"mono", 4}}};
constexpr std::array<Choice, 2> kYesNo = {{{"yes", 1}, {"no", 0}}};
constexpr std::array<Choice, 3> kNodeTypes = {{{"volume", std::int64_t(QueryNodeType::Volume)},
                                               {"folder", std::int64_t(QueryNodeType::Folder)},
                                               {"file", std::int64_t(QueryNodeType::File)}}};

std::string_view FieldWord(QueryField field) {
    for (const FieldName& entry : kFieldNames) {
        if (entry.field == field) return entry.name;
    }
    return {};
}

// Values of these fields become Text nodes; every other field goes to ValueTerm.
bool IsTextField(QueryField field) {
    switch (field) {
        case QueryField::Name:
        case QueryField::Title:
        case QueryField::Artist:
        case QueryField::Album:
        case QueryField::Comment:
        case QueryField::Path:
        case QueryField::Volume:
        case QueryField::Extension: return true;
        default: return false;
    }
}

// Decides whether a field term sets UsesRecordFields. Bare words and quoted phrases never pass
// through FieldTerm, so they set neither flag.
bool ReadsRecordFields(QueryField field) {
    switch (field) {
        case QueryField::Name:
        case QueryField::Path:
        case QueryField::Volume:
        case QueryField::Extension:
        case QueryField::Is:
        case QueryField::Marked: return false;
        default: return true;
    }
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Failure {
    std::size_t offset;  // in bytes
    std::string message;
};

// Accepts only a complete run of decimal digits. "12x", "" and "-5" give nullopt, because
// from_chars must consume all of the text and the value must not be negative.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// Bytes of "10mb", "1.5 gb", "700kb", "512b" or "4096" (bytes).
std::optional<std::int64_t> SizeAmount(std::string_view text) {
    // Suffixes are compared after lowering, so "10MB" works. "b" comes last so that "kb", "mb" and
    // "gb" are stripped whole. Example: "1.5gb" gives digits "1.5" and unit 1073741824, which is
    // 1610612736 bytes.
    const std::string lower = AsciiLowerCopy(text);
    std::string_view digits = lower;
    double unit = 1;
    for (const auto& [suffix, factor] : std::array<std::pair<std::string_view, double>, 4>{
             {{"kb", 1024.0}, {"mb", 1048576.0}, {"gb", 1073741824.0}, {"b", 1.0}}}) {
        if (digits.ends_with(suffix)) {
            digits.remove_suffix(suffix.size());
            unit = factor;
            break;
        }
    }
    double amount = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
    // Rejecting products above 9e18 keeps the rounded value within int64. The test !(amount >= 0)
    // also rejects a NaN.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !(amount >= 0) ||
        amount * unit > 9e18) {
        return std::nullopt;
    }
    return std::int64_t(std::llround(amount * unit));
}

// Seconds of "245", "4:05" or "1:02:03"; minutes and seconds after a colon below 60.
std::optional<std::int64_t> DurationAmount(std::string_view text) {
    std::int64_t seconds = 0;
    int parts = 0;
    while (true) {
        const std::size_t colon = text.find(':');
        // Each colon-separated part is read as a whole number. "1:02:03" gives 1, then 1*60+2 =
        // 62, then 62*60+3 = 3723 seconds. "4:75", a fourth part, or an empty part such as in "4:"
        // fails.
        const std::optional<std::int64_t> part = WholeNumber(text.substr(0, colon));
        if (!part || ++parts > 3 || (parts > 1 && *part >= 60) || *part > 100000000) return std::nullopt;
        seconds = seconds * 60 + *part;
        if (colon == std::string_view::npos) return seconds;
        text.remove_prefix(colon + 1);
    }
}

class Parser {
public:
    // The parser keeps only a view of the text, so the text must outlive it; pos_ is a byte
    // offset.
    Parser(std::string_view text, bool matchCase) : text_(text), matchCase_(matchCase) {}

    QueryNode Run() {
        SkipBlanks();
        if (AtEnd()) throw Failure{0, "the query is empty"};
        QueryNode root = ParseAny();
        SkipBlanks();
        // ParseAny returns only at the end or at a ")" it cannot consume, so anything left here is
        // an unmatched ")".
        if (!AtEnd()) throw Failure{pos_, "unexpected \")\""};
        return root;
    }

    bool UsesAncestors() const { return usesAncestors_; }
    bool UsesRecordFields() const { return usesRecordFields_; }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Peek returns '\0' past the end, so lookahead needs no bounds checks.
    char Peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(Peek())) ++pos_;
    }
    // A word ends at a blank, a parenthesis, a quote or "|". So "a|b" gives two alternatives, and
    // love"x" splits into two terms.
    bool EndsWord(std::size_t at) const {
        return at >= text_.size() || IsBlank(text_[at]) || text_[at] == '(' || text_[at] == ')' || text_[at] == '"' ||
               text_[at] == '|';
    }
    // "|" or the word OR.
    std::size_t OrLength() const {
        if (Peek() == '|') return 1;
        // Only upper-case OR followed by a word end counts; "or" and "ORANGE" stay words.
        if (Peek() == 'O' && Peek(1) == 'R' && EndsWord(pos_ + 2)) return 2;
        return 0;
    }

    QueryNode ParseAny() {
        QueryNode any{QueryNodeKind::Any};
        any.children.push_back(ParseAll());
        while (true) {
            SkipBlanks();
            const std::size_t length = OrLength();
            if (length == 0) break;
            const std::size_t at = pos_;
            pos_ += length;
            SkipBlanks();
            // Rejects "a |", "a | )" and "a | | b"; the error offset points at the operator.
            if (AtEnd() || Peek() == ')' || OrLength() > 0) throw Failure{at, "nothing after \"|\" or OR"};
            any.children.push_back(ParseAll());
        }
        // A single child is unwrapped, so "a" gives a Text node rather than an Any of one.
        return any.children.size() == 1 ? std::move(any.children.front()) : any;
    }

    QueryNode ParseAll() {
        QueryNode all{QueryNodeKind::All};
        while (true) {
            SkipBlanks();
            // Stops before ")" and OR so that the callers decide on them; side-by-side terms
            // become children of one All.
            if (AtEnd() || Peek() == ')' || OrLength() > 0) break;
            all.children.push_back(ParseUnary());
        }
        if (all.children.empty()) throw Failure{pos_, "a term is missing"};
        return all.children.size() == 1 ? std::move(all.children.front()) : all;
    }

    QueryNode ParseUnary() {
        // A lone "-" is an ordinary word: names such as "Artist - Title" hold it.
        const char next = Peek(1);
        // A dash directly before a term excludes it. A dash followed by a blank, ")", "|" or the
        // end stays a word. Recursing lets "--x" and "-(a b)" work.
        if (Peek() == '-' && next != '\0' && !IsBlank(next) && next != ')' && next != '|') {
            ++pos_;
            QueryNode exclusion{QueryNodeKind::Not};
            exclusion.children.push_back(ParseUnary());
            return exclusion;
        }
        if (Peek() == '(') {
            const std::size_t open = pos_++;
            SkipBlanks();
            if (Peek() == ')') throw Failure{open, "empty parentheses"};
            QueryNode inner = ParseAny();
            SkipBlanks();
            // Both errors point at the "(" rather than where parsing stopped.
            if (Peek() != ')') throw Failure{open, "\"(\" without \")\""};
            ++pos_;
            return inner;
        }
        if (Peek() == '"') return TextTerm(QueryField::Name, Quoted());
        return WordOrField();
    }

    // There are no escapes: the phrase runs to the next quote, and pos_ moves past that quote.
    std::string_view Quoted() {
        const std::size_t open = pos_++;
        const std::size_t close = text_.find('"', pos_);
        if (close == std::string_view::npos) throw Failure{open, "a quote is not closed"};
        pos_ = close + 1;
        const std::string_view inside = text_.substr(open + 1, close - open - 1);
        if (inside.empty()) throw Failure{open, "empty quotes"};
        return inside;
    }

    QueryNode WordOrField() {
        const std::size_t start = pos_;
        std::size_t end = pos_;
        while (end < text_.size() && IsAsciiLetter(text_[end])) ++end;
        if (end > start && end < text_.size() && text_[end] == ':') {
            const std::string name = AsciiLowerCopy(text_.substr(start, end - start));
            for (const FieldName& entry : kFieldNames) {
                if (entry.name == name) {
                    pos_ = end + 1;
                    return FieldTerm(entry.field, start);
                }
            }
            throw Failure{start, "unknown field \"" + std::string(text_.substr(start, end - start)) + "\""};
        }
        while (!EndsWord(pos_)) ++pos_;
        return TextTerm(QueryField::Name, text_.substr(start, pos_ - start));
    }

    // The values after "field:", alternatives joined by "|".
    QueryNode FieldTerm(QueryField field, std::size_t fieldStart) {
        // Path and vol: terms need the ancestor trail when matching. The flag is set whether or
        // not the value parses afterwards.
        if (field == QueryField::Path || field == QueryField::Volume) usesAncestors_ = true;
        usesRecordFields_ = usesRecordFields_ || ReadsRecordFields(field);
        QueryNode any{QueryNodeKind::Any};
        while (true) {
            const std::size_t valueStart = pos_;
            std::string_view value;
            if (Peek() == '"') {
                value = Quoted();
            } else {
                while (!EndsWord(pos_)) ++pos_;
                value = text_.substr(valueStart, pos_ - valueStart);
            }
            // A value is empty for "artist:" at the end or followed by a blank, as in "artist:
            // owls".
            if (value.empty()) {
                throw Failure{fieldStart, "a value is missing after \"" + std::string(FieldWord(field)) + ":\""};
            }
            any.children.push_back(IsTextField(field) ? TextTerm(field, value)
                                                      : ValueTerm(field, value, valueStart));
            // A "|" directly after a value, with something after it, starts another alternative of
            // this field. "year:1990|2000" gives an Any of two Number nodes, while "artist:a | b"
            // ends the field and leaves the "|" to ParseAny.
            if (Peek() != '|' || EndsWord(pos_ + 1)) break;
            ++pos_;
        }
        return any.children.size() == 1 ? std::move(any.children.front()) : any;
    }

    QueryNode TextTerm(QueryField field, std::string_view value) const {
        QueryNode term{QueryNodeKind::Text, field};
        // Ext: is folded whatever matchCase says and loses one leading dot, so "ext:.MP3" and
        // "ext:mp3" give the same node.
        if (field == QueryField::Extension) {
            if (value.starts_with('.')) value.remove_prefix(1);
            term.text = FoldedText(value);
        } else {
            term.text = matchCase_ ? std::string(value) : FoldedText(value);
        }
        return term;
    }

    QueryNode ValueTerm(QueryField field, std::string_view value, std::size_t at) const {
        switch (field) {
            case QueryField::Mode: return ChoiceTerm(field, value, kModes, at, "mono, stereo, joint or dual");
            case QueryField::Vbr:
            case QueryField::Tag:
            case QueryField::Marked: return ChoiceTerm(field, value, kYesNo, at, "yes or no");
            case QueryField::Is: return ChoiceTerm(field, value, kNodeTypes, at, "file, folder or volume");
            default: return NumberTerm(field, value, at);
        }
    }

    template <std::size_t N>
    QueryNode ChoiceTerm(QueryField field, std::string_view value, const std::array<Choice, N>& choices,
                         std::size_t at, const char* expected) const {
        const std::string word = AsciiLowerCopy(value);
        for (const Choice& choice : choices) {
            // A choice becomes a Number node whose range holds just its code, so matching treats
            // it as a number.
            if (choice.word == word) return QueryNode{QueryNodeKind::Number, field, {}, {choice.code, choice.code}};
        }
        throw Failure{at, MalformedValue(field, value) + ": expected " + expected};
    }

    QueryNode NumberTerm(QueryField field, std::string_view value, std::size_t at) const {
        const auto amount = [&](std::string_view text) {
            const std::optional<std::int64_t> parsed = Amount(field, text);
            if (!parsed) throw Failure{at, MalformedValue(field, value) + ": expected " + Expected(field)};
            return *parsed;
        };
        // The range starts unbounded, so an open end of a range or a one-sided comparison leaves
        // that side at the int64 limit.
        QueryRange range{kLowest, kHighest};
        // "1990..1999" gives [1990, 1999], "1990.." leaves the high end open, and "..1999" leaves
        // the low end open. ".." alone and "2000..1990" fail.
        if (const std::size_t dots = value.find(".."); dots != std::string_view::npos) {
            const std::string_view low = value.substr(0, dots);
            const std::string_view high = value.substr(dots + 2);
            if (low.empty() && high.empty()) throw Failure{at, MalformedValue(field, value) + ": a range needs a bound"};
            if (!low.empty()) range.low = amount(low);
            if (!high.empty()) range.high = amount(high);
            if (range.low > range.high) throw Failure{at, MalformedValue(field, value) + ": the range is empty"};
        } else if (value.starts_with("<=")) {
            range.high = amount(value.substr(2));
        } else if (value.starts_with(">=")) {
            range.low = amount(value.substr(2));
        } else if (value.starts_with('<')) {
            // Strict comparisons become inclusive bounds: "<128" gives high 127 and ">128" gives
            // low 129. For sizes the step is one byte: "<10mb" gives 10485759.
            range.high = amount(value.substr(1)) - 1;
        } else if (value.starts_with('>')) {
            range.low = amount(value.substr(1)) + 1;
        } else {
            // A leading "=" is optional, so "year:1999" and "year:=1999" are the same.
            range.low = range.high = amount(value.starts_with('=') ? value.substr(1) : value);
        }
        return QueryNode{QueryNodeKind::Number, field, {}, range};
    }

    // A bound in the unit the records keep.
    static std::optional<std::int64_t> Amount(QueryField field, std::string_view text) {
        switch (field) {
            case QueryField::Size: return SizeAmount(text);
            case QueryField::Duration: return DurationAmount(text);
            case QueryField::SampleRate: {
                const std::optional<std::int64_t> hertz = WholeNumber(text);
                // Sample rates are kept in tens of hertz, so "samplerate:44100" becomes 4410.
                // Integer division drops any digit below the tens.
                return hertz ? std::optional(*hertz / 10) : std::nullopt;
            }
            default: return WholeNumber(text);
        }
    }

    static std::string Expected(QueryField field) {
        switch (field) {
            case QueryField::Size: return "a size such as 700kb, 10mb or 1.5gb, a comparison or a range";
            case QueryField::Duration: return "seconds, m:ss or h:mm:ss, a comparison or a range";
            default: return "a whole number, a comparison such as <128 or a range such as 1990..1999";
        }
    }

    static std::string MalformedValue(QueryField field, std::string_view value) {
        return "\"" + std::string(value) + "\" is no value for " + std::string(FieldWord(field)) + ":";
    }

    std::string_view text_;
    bool matchCase_;
    std::size_t pos_ = 0;
    bool usesAncestors_ = false;
    bool usesRecordFields_ = false;
};

// The terms that must all hold at the top of a query.
std::vector<const QueryNode*> TopTerms(const QueryNode& root) {
    // The pointers point into `root` and stay valid while it lives. A root that is not an All node
    // counts as one term.
    std::vector<const QueryNode*> terms;
    if (root.kind == QueryNodeKind::All) {
        for (const QueryNode& child : root.children) terms.push_back(&child);
    } else {
        terms.push_back(&root);
    }
    return terms;
}

// True when every node that `newer` holds for also satisfies `older`.
bool Implies(const QueryNode& newer, const QueryNode& older) {
    // Equal nodes of any kind imply each other; Any and Not nodes imply only through this
    // equality.
    if (newer == older) return true;
    if (newer.kind != older.kind || newer.field != older.field) return false;
    if (newer.kind == QueryNodeKind::Text) {
        // A newer text that contains the older one can only match where the older does: "love"
        // implies "lov". Ext: is left out because it tests equality, not containment.
        return newer.field != QueryField::Extension && newer.text.find(older.text) != std::string::npos;
    }
    if (newer.kind == QueryNodeKind::Number) {
        // A range inside the older range implies it: year:1992..1995 implies year:1990..1999.
        return newer.range.low >= older.range.low && newer.range.high <= older.range.high;
    }
    return false;
}

}  // namespace

std::string QueryError::Text() const { return "position " + std::to_string(position) + ": " + message; }

std::variant<InstantQuery, QueryError> InstantQuery::Parse(std::string_view text, bool matchCase) {
    Parser parser(text, matchCase);
    try {
        InstantQuery query;
        query.root_ = parser.Run();
        query.matchCase_ = matchCase;
        query.usesAncestors_ = parser.UsesAncestors();
        query.usesRecordFields_ = parser.UsesRecordFields();
        return query;
    } catch (const Failure& failure) {
        // failure.offset is in bytes. Counting the UTF-8 characters before it and adding 1 gives
        // the 1-based position, so a failure at byte 0 gives position 1.
        return QueryError{int(Utf8Length(text.substr(0, failure.offset))) + 1, failure.message};
    }
}

bool InstantQuery::Narrows(const InstantQuery& older) const {
    // A change of matchCase changes how every text is folded, so no narrowing is assumed.
    if (matchCase_ != older.matchCase_) return false;
    const std::vector<const QueryNode*> newerTerms = TopTerms(root_);
    // Each top term of the older query must follow from some top term of the newer one. "love"
    // after "lov" narrows it. "love OR x" after "love" does not, because the newer root is then a
    // single Any term.
    for (const QueryNode* olderTerm : TopTerms(older.root_)) {
        bool implied = false;
        for (const QueryNode* newerTerm : newerTerms) implied = implied || Implies(*newerTerm, *olderTerm);
        if (!implied) return false;
    }
    return true;
}

}  // namespace velmora
