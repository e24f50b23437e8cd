/*
 * Runs the Find dialog's searches and shows their results, either over the open collection's tree
 * or over a tree scanned fresh from a chosen drive source. RunSearch repeats SearchOnce for as
 * long as a pass ends with the user asking for another search. SearchOnce runs the dialog, scans
 * the picked source into a tree of its own when there is one, and hands that tree to
 * RunActivePage. RunActivePage reads the active page's settings, runs the matching search behind a
 * wait window and opens that page's result window, returning the chosen node and the search-again
 * answer. Statistics read the collection's tree directly.
 */
#include "app/SearchCommands.h"

#include "app/Browser.h"
#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "core/Collection.h"
#include "core/CollectionHeader.h"
#include "core/Messages.h"
#include "fingerprint/AudioDuplicates.h"
#include "platform/DayNumber.h"
#include "scan/ScanSource.h"
#include "scan/ui/ScanDialog.h"
#include "scan/ui/SourceDialog.h"
#include "search/FindSettings.h"
#include "search/ui/FindDialog.h"
#include "search/ui/SearchResults.h"
#include "search/ui/StatisticsDialog.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QAction>
#include <QFile>

namespace velmora {
namespace {

// Answers of AskSearchAgain's window, in the order its buttons are given: Ok, then Search.
enum Answer { kAnswerOk = 1, kAnswerSearch = 2 };

// An information window with Ok and Search; true when the user asked for another search.
bool AskSearchAgain(Msg message) {
    // Any answer other than kAnswerSearch counts as no further search.
    return ShowMessageWindow(MessageText(message), MessageText(Msg::Information), MessageText(Msg::Ok),
                             MessageText(Msg::Search), {}, kAnswerOk, kInformationIcon) == kAnswerSearch;
}

// Runs a search behind the wait window "Searching" with its first step text; the tree must stay
// as it is meanwhile, which the modal wait window sees to.
template <class Search>
auto RunSearching(Msg text, Search search) {
    // The scope object holds the wait window for as long as this call runs, and the search's
    // result is passed straight back to the caller.
    const WaitWindowScope wait(MessageText(Msg::Searching));
    SetWaitText(MessageText(text) + QStringLiteral("..."));
    return RunBehindWaitWindow(std::move(search));
}

}  // namespace

SearchCommands::SearchCommands(MainWindow& window, Collection& collection)
    : QObject(&window), window_(window), collection_(collection) {}

// Each pass builds its own dialog and, for a drive, its own tree; only SearchOnce's answer decides
// whether the loop goes round again.
void SearchCommands::RunSearch() {
    while (SearchOnce()) {
    }
}

bool SearchCommands::SearchOnce() {
    // Repaints now, so the main window is drawn before the modal dialog opens over it.
    window_.repaint();
    Settings& settings = window_.AppSettings();
    // Set only by the dialog's source callback; left empty, it means the dialog was accepted for
    // the collection rather than for a drive.
    std::optional<SourceChoice> source;
    // The callback reads this pointer by reference, so once it is switched to the dialog below,
    // the source picker opens over the dialog instead of the main window.
    QWidget* dialogWindow = &window_;
    FindDialog dialog(settings,
                      [&]() -> std::optional<QString> {
                          source = SelectSource(window_.Volumes(), MessageText(Msg::OnDrive), settings.LastAddDir,
                                                dialogWindow);
                          // A cancelled pick leaves source empty and gives the dialog no path.
                          if (!source) return std::nullopt;
                          return QFile::decodeName(source->source.path);
                      },
                      &window_);
    dialogWindow = &dialog;
    if (dialog.exec() != QDialog::Accepted) return false;

    // No source was picked, so the collection's own tree is searched, paths follow the Full path
    // setting, and the node chosen in the result window is selected in the browser.
    if (!source) {
        PathRule rule;
        rule.fullPath = settings.FullPath;
        const ResultChoice choice = RunActivePage(collection_.Tree(), rule);
        if (choice.node != kNoPosition) window_.CollectionBrowser().SelectNode(choice.node);
        return choice.searchAgain;
    }
    // The scan fills a fresh tree whose header is at position 0, so the collection stays
    // untouched.
    CollectionTree driveTree;
    driveTree.Append(0, NewHeader(TodayDayNumber()));
    ScanRequest request;
    request.source = source->source.path;
    request.customName = source->customName;
    // The header appended above is kept as it is.
    request.updateHeader = false;
    request.today = TodayDayNumber();
    request.workers = DefaultScanWorkers();
    const ScanRun run =
        RunScan(driveTree, window_.Volumes(), request,
                FileRecordAnalysers({settings.ValidFiles, settings.PreferTag, settings.GuessedEncoder}), &window_);
    // A scan that did not complete ends this pass without asking about another search.
    if (!run.completed) return false;
    // A count of 1 means the tree holds only its header, so no audio file was found; the user may
    // still search again.
    if (driveTree.Count() == 1) return AskSearchAgain(Msg::NoAudioFiles);
    PathRule rule;
    // The rule carries the drive's mount point, and a non-empty driveRoot is also how
    // RunActivePage tells a drive search from a collection search.
    rule.driveRoot = source->source.drive.mountPoint;
    return RunActivePage(driveTree, rule).searchAgain;
}

ResultChoice SearchCommands::RunActivePage(const CollectionTree& tree, const PathRule& rule) {
    Settings& settings = window_.AppSettings();
    const MainActions& actions = window_.Actions();
    ResultView view;
    view.rule = rule;
    view.showExtensions = settings.FileExtensions;
    view.window = {actions.GridLines1->isChecked(), actions.HotTrack1->isChecked(), &settings.LastSaveDir,
                   collection_.CurrentCollection()};
    view.parent = &window_;
    // Position 0 holds the header, so every search starts at 1.
    constexpr Position kStart = 1;
    // Used by every page when nothing matched: it gives no node to select and the user's answer on
    // whether to search again.
    const auto nothing = [] { return ResultChoice{kNoPosition, AskSearchAgain(Msg::NoMatches)}; };
    switch (FindAreaFromSetting(settings.FindArea)) {
        case FindDialog::PropertyPage: {
            const PropertyTerms terms(settings.Property);
            std::vector<Position> found =
                RunSearching(Msg::PleaseWait, [&tree, terms](JobProgress&) { return FindByProperty(tree, kStart, terms); });
            return found.empty() ? nothing() : ShowPropertyResults(tree, std::move(found), terms, view);
        }
        case FindDialog::TagPage: {
            TagTerms terms;
            // Each tag field's text in the settings becomes one term, in field order.
            for (std::size_t field = 0; field < terms.size(); ++field) terms[field] = settings.TagText[field].toStdString();
            std::vector<Position> found =
                RunSearching(Msg::PleaseWait, [&tree, terms](JobProgress&) { return FindByTag(tree, kStart, terms); });
            return found.empty() ? nothing() : ShowTagResults(tree, std::move(found), terms, view);
        }
        case FindDialog::DuplicatesPage: {
            const DuplicateQuery query{settings.CompareName, settings.CompareTag, settings.CompareProperty,
                                       ScopeFromSetting(settings.DuplicateArea), settings.CompareAudio};
            // A drive searched now has no fingerprints: only the collection's files do.
            DuplicateGroups groups;
            // With audio comparison on, only a collection search (empty driveRoot) runs; a drive
            // search leaves groups empty and ends in nothing().
            if (!query.compareAudio || rule.driveRoot.isEmpty()) {
                groups = RunSearching(Msg::CopySelectedObjects,
                                      [&tree, query, collectionFile = collection_.CurrentCollection(),
                                       threshold = settings.AudioThreshold / 100.0](JobProgress& progress) {
                                          return FindCollectionDuplicates(tree, query, collectionFile, threshold,
                                                                          &progress);
                                      });
            }
            // Audio duplicate results also get the mounts of this tree's volumes, looked up from
            // the main window's drives.
            if (query.compareAudio) view.volumeMounts = std::make_shared<VolumeMounts>(tree, window_.Volumes());
            return groups.members.empty() ? nothing() : ShowDuplicateResults(tree, std::move(groups), query, view);
        }
        // Any other area falls back to the name page, which searches for the first remembered name
        // text.
        default: {
            const NameQuery query{settings.LastNameText[0].toStdString(), ScopeFromSetting(settings.NameArea),
                                  settings.NameCase};
            std::vector<Position> found =
                RunSearching(Msg::PleaseWait, [&tree, query](JobProgress&) { return FindByName(tree, kStart, query); });
            return found.empty() ? nothing() : ShowNameResults(tree, std::move(found), query, view);
        }
    }
}

void SearchCommands::ShowStatistics() {
    window_.repaint();
    // Qualified so the call reaches the free function; unqualified, the name would find this
    // member itself.
    velmora::ShowStatistics(collection_.Tree(), collection_.CurrentCollection(), &window_);
}

}  // namespace velmora
