/*
 * Runs the report verb: it starts from report options taken from the settings, and command-line
 * options override them. It then opens the collection, refusing one that opened with a message,
 * and writes the report through a SafeFileWriter with a progress that ignores every call and never
 * asks to stop. --help prints the usage and exits with 0 before any parsing.
 */
#include "cli/CliVerbs.h"
#include "core/Collection.h"
#include "core/FileErrorText.h"
#include "core/Messages.h"
#include "platform/Settings.h"
#include "platform/files/SafeFileWriter.h"
#include "report/ReportOptions.h"
#include "report/ReportWriter.h"

#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include <algorithm>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "report";
constexpr const char* kUsage =
    "COL OUT [--format text|dif|html] [--rows collection,volume,folder,file] [--columns N,N,...] "
    "[--marked|--all] [--sort|--no-sort] [--numeration|--no-numeration] [--summary|--no-summary]";

// Nobody is watching: no progress, no stop.
class SilentProgress final : public ReportProgress {
public:
    void PhaseChanged(Msg) override {}
    void ObjectChanged(std::string_view) override {}
    void ProgressChanged(int, int) override {}
    bool StopRequested() const override { return false; }
};

// The match is case-sensitive; text, dif and html become ReportFormat values 1, 2 and 3.
bool ParseFormat(const QString& text, ReportOptions& options) {
    static const QStringList kFormats{"text", "dif", "html"};
    const qsizetype index = kFormats.indexOf(text);
    if (index < 0) return false;
    options.format = ReportFormat(index + 1);
    return true;
}

bool ParseRows(const QString& text, ReportOptions& options) {
    static const QStringList kKinds{"collection", "volume", "folder", "file"};
    // Clears every row kind first, so only the listed kinds stay: "volume,file" gives volume and
    // file rows alone. An empty item, such as one left by a trailing comma, fails the call, while
    // a repeated kind is accepted.
    options.rows = {};
    for (const QString& kind : text.split(u',')) {
        const qsizetype index = kKinds.indexOf(kind);
        if (index < 0) return false;
        options.rows[std::size_t(index)] = true;
    }
    return true;
}

// The listed columns first, included, in the listed order; the others after them, left out, in
// the order they had.
bool ParseColumns(const QString& text, ReportOptions& options) {
    std::vector<int> listed;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int column = part.toInt(&ok);
        // Rejects a part that is not a number, one outside 1 to kReportColumns, or a repeat.
        if (!ok || column < 1 || column > kReportColumns || std::ranges::count(listed, column) > 0) return false;
        listed.push_back(column);
    }
    // For example, with the order 1 to 16, "--columns 7,3" gives the order 7, 3, 1, 2, 4, 5, 6, 8
    // ... 16 with only 7 and 3 included.
    std::vector<int> order = listed;
    for (const int column : options.order) {
        if (std::ranges::count(listed, column) == 0) order.push_back(column);
    }
    std::ranges::copy(order, options.order.begin());
    for (int column = 1; column <= kReportColumns; ++column) {
        options.included[std::size_t(column - 1)] = std::ranges::count(listed, column) > 0;
    }
    return true;
}

// Arguments not starting with "--" are paths; exactly two are needed (collection, then output),
// along with at least one row kind. For each on/off pair of flags, the last one given wins.
bool Parse(const QList<QByteArray>& arguments, ReportOptions& options, QStringList& paths) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (!argument.startsWith("--")) {
            paths.append(PathText(argument));
        } else if (argument == "--format" && hasValue) {
            if (!ParseFormat(ArgumentText(arguments[++i]), options)) return false;
        } else if (argument == "--rows" && hasValue) {
            if (!ParseRows(ArgumentText(arguments[++i]), options)) return false;
        } else if (argument == "--columns" && hasValue) {
            if (!ParseColumns(ArgumentText(arguments[++i]), options)) return false;
        } else if (argument == "--marked" || argument == "--all") {
            options.markedOnly = argument == "--marked";
        } else if (argument == "--sort" || argument == "--no-sort") {
            options.sorting = argument == "--sort";
        } else if (argument == "--numeration" || argument == "--no-numeration") {
            options.numeration = argument == "--numeration";
        } else if (argument == "--summary" || argument == "--no-summary") {
            options.summary = argument == "--summary";
        } else {
            return false;
        }
    }
    return paths.size() == 2 && options.AnyRows();
}

int RunReport(const QList<QByteArray>& arguments) {
    if (arguments.contains("--help")) {
        QTextStream(stdout) << "usage: velmora-cli " << kVerb << ' ' << kUsage << '\n';
        return 0;
    }
    const Settings& settings = UserSettings();
    ReportOptions options = ReportOptionsFrom(settings);
    QStringList paths;
    if (!Parse(arguments, options, paths)) return UsageError(kVerb);
    // Refuses an output path that OutputOverCollectionText objects to for this collection.
    if (const QString refused = OutputOverCollectionText(paths[1], paths[0]); !refused.isEmpty()) return Fail(refused);

    Collection collection;
    const CollectionResult opened = collection.Open(paths[0]);
    // A report of a damaged collection would silently leave out what could not be read.
    if (!opened.ok || opened.message) return Fail(opened.MessageLine());

    // The absolute path is the one the writer opens and the one the messages show.
    const QString target = QFileInfo(paths[1]).absoluteFilePath();
    SafeFileWriter writer(target);
    if (!writer.Open()) return Fail(FileFailureText(Msg::CannotSaveFile, target, writer.Error()));
    SilentProgress progress;
    const ReportOutcome outcome =
        WriteReport(collection.Tree(), options, collection.CurrentCollection(), writer, progress);
    // Any outcome other than Written fails with the writer's error for the target.
    return outcome == ReportOutcome::Written ? 0 : Fail(FileFailureText(Msg::CannotSaveFile, target, writer.Error()));
}

const VerbRegistration registration{
    kVerb, kUsage,
    "write a report of a collection: text, DIF or HTML (defaults from the settings; columns are the numbers "
    "1-16: size, duration, bit rate, sample rate, channel mode, type, title, artist, album, track, year, "
    "comment, folder count, file count, date, volume)",
    &RunReport};

}  // namespace
}  // namespace velmora::cli
