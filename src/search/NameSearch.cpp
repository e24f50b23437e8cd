/*
 * Finds nodes by their shown name. SplitSearchWords breaks the search text into at most 99 words,
 * and FindByName walks the tree from a start position, keeping each node in scope whose shown name
 * contains every word as a byte substring. Without matchCase the words are lowered once up front
 * and each name is lowered per node through one reused buffer, so both sides compare in the same
 * case.
 */
#include "search/NameSearch.h"

#include "core/RecordCodec.h"
#include "platform/CatalogueNames.h"
#include "platform/Text.h"
#include "search/CaseFolding.h"

namespace velmora {

namespace {

// The name as the browser shows it. Only a name with an escape ("%XX") looks different from its
// stored form, and only such a name costs a conversion.
std::string_view Shown(std::string_view stored, std::string& buffer) {
    if (stored.find('%') == std::string_view::npos) return stored;
    ShownName(stored, buffer);
    return buffer;
}

}  // namespace

std::vector<std::string> SplitSearchWords(std::string_view text) {
    constexpr std::size_t kMaxWords = 99;
    std::vector<std::string> words;
    text = TrimBlanks(text);
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        // Once 99 words are held, each further piece overwrites the last one: with 100 words, slot
        // 99 first gets word 99 and then word 100 replaces it.
        if (words.size() < kMaxWords) {
            words.emplace_back(word);
        } else {
            words.back().assign(word);
        }
        // The rest is trimmed again so a run of blanks yields no empty word; with no blank left
        // the loop ends after this word.
        text = blank == std::string_view::npos ? std::string_view() : TrimBlanks(text.substr(blank + 1));
    }
    return words;
}

std::vector<Position> FindByName(const CollectionTree& tree, Position start, const NameQuery& query) {
    std::vector<std::string> words = SplitSearchWords(query.text);
    std::vector<Position> found;
    if (words.empty()) return found;
    if (!query.matchCase) {
        for (std::string& word : words) word = LocaleLower(word);
    }
    LowerCaseBuffer lower;
    std::string shown;
    for (Position p = start; p < tree.Count(); ++p) {
        if (!InScope(tree, p, query.scope)) continue;
        std::string_view name = Shown(RecordName(tree.Text(p)), shown);
        // Only the name is lowered here, because the words were lowered before the loop.
        if (!query.matchCase) name = lower.Lower(name);
        bool all = true;
        for (const std::string& word : words) {
            // Any word missing from the name rejects the node at once; word order does not matter.
            if (!ContainsBytes(name, word)) {
                all = false;
                break;
            }
        }
        if (all) found.push_back(p);
    }
    return found;
}

}  // namespace velmora
