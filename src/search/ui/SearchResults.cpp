/*
 * Entry points that each show one kind of search result modally. Each builds a ResultTexts from
 * the tree and the view's path rule and extension setting, makes a window with its caption,
 * columns and a function that turns the shown rows into a list file, and runs it with Run. Name
 * results sort numerically; tag and property results do not. Duplicates use their own
 * DuplicatesWindow, whose texts also receive the view's volume mounts. The returned choice carries
 * the chosen node, which stays kNoPosition unless a row was chosen, and whether another search was
 * asked for.
 */
#include "search/ui/SearchResults.h"

#include "search/ResultListFile.h"
#include "search/ui/DuplicatesWindow.h"

namespace velmora {
namespace {

// exec's own result is not used; the choice comes from the state the window kept.
ResultChoice Run(ResultWindow& window) {
    window.exec();
    return {window.ChosenNode(), window.SearchRequested()};
}

}  // namespace

ResultChoice ShowNameResults(const CollectionTree& tree, std::vector<Position> found, const NameQuery& query,
                             const ResultView& view) {
    const QString text = QString::fromStdString(query.text);
    const ResultTexts texts(tree, view.rule, view.showExtensions);
    // Counted before found is moved into the window, because argument evaluation order leaves the
    // moved-from vector's size unspecified.
    const std::size_t count = found.size();
    ResultWindow window(NameResultsCaption(text, count), texts, NameResultColumns(), std::move(found), true,
                        [texts, text, matchCase = query.matchCase](const std::vector<Position>& shown) {
                            return NameListFile(text, matchCase, texts, shown);
                        },
                        view.window, view.parent);
    return Run(window);
}

ResultChoice ShowTagResults(const CollectionTree& tree, std::vector<Position> found, const TagTerms& terms,
                            const ResultView& view) {
    const ResultTexts texts(tree, view.rule, view.showExtensions);
    const std::size_t count = found.size();
    ResultWindow window(TagResultsCaption(count), texts, TagResultColumns(terms), std::move(found), false,
                        [texts, terms](const std::vector<Position>& shown) { return TagListFile(terms, texts, shown); },
                        view.window, view.parent);
    return Run(window);
}

ResultChoice ShowPropertyResults(const CollectionTree& tree, std::vector<Position> found,
                                 const PropertyTerms& terms, const ResultView& view) {
    const ResultTexts texts(tree, view.rule, view.showExtensions);
    const std::size_t count = found.size();
    ResultWindow window(PropertyResultsCaption(count), texts, PropertyResultColumns(terms), std::move(found), false,
                        [texts, terms](const std::vector<Position>& shown) {
                            return PropertyListFile(terms, texts, shown);
                        },
                        view.window, view.parent);
    return Run(window);
}

ResultChoice ShowDuplicateResults(const CollectionTree& tree, DuplicateGroups groups, const DuplicateQuery& query,
                                  const ResultView& view) {
    ResultTexts texts(tree, view.rule, view.showExtensions);
    // Set before the texts are moved into the window, which only sees the moved object.
    texts.SetVolumeMounts(view.volumeMounts);
    DuplicatesWindow window(std::move(texts), std::move(groups), query, view.window, view.parent);
    return Run(window);
}

}  // namespace velmora
