/*
 * Runs the rename verb: it renames a folder's audio files after a pattern of tag fields, or with
 * --restore gives back the names the journal recorded. ParseArguments checks the arguments and,
 * except for a restore, a filter file fills the replacement table. FolderRenamer then loads the
 * folder's entries and runs one of Restore, PlanRenamesByPattern (for --dry-run) or
 * RenameByPattern. Each of these reports every entry through one callback, which prints a
 * tab-separated line and sends failures to stderr. The exit code becomes kExitFailure as soon as
 * any entry is neither renamed nor unchanged.
 */
#include "audio/AudioFile.h"
#include "cli/CliVerbs.h"
#include "core/MessageIds.h"
#include "core/Messages.h"
#include "platform/BytesView.h"
#include "platform/Settings.h"
#include "tools/FolderRenamer.h"
#include "tools/NameBuilder.h"

#include <QSettings>

#include <cstdio>
#include <cstring>
#include <string>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "rename";

// Writes old name, new name and status as tab-separated fields built from the raw bytes, through
// fwrite, so the names keep their byte form; RunRename flushes stdout at the end.
void PrintLine(const QByteArray& oldName, const QByteArray& newName, const char* status) {
    std::string line;
    AppendField(line, BytesView(oldName));
    AppendField(line += '\t', BytesView(newName));
    ((line += '\t') += status) += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// Reports a rename that did not happen on stderr as the renamer window does.
void ReportFailure(const FolderRenamer& renamer, std::size_t index, const RenameResult& result) {
    // A missing file gets only the file-does-not-exist message; any other failure names the file
    // and the new name, with the system's error text when the error number is nonzero.
    const QByteArray path = renamer.PathOf(index);
    if (result.outcome == RenameOutcome::kMissing) {
        Fail(MessageText(Msg::FileDoesNotExist) + ": " + PathText(path));
        return;
    }
    QString text = MessageText(Msg::File) + ": " + PathText(path) + "; " + MessageText(Msg::CannotRename) + ' ' +
                   PathText(result.newName);
    if (result.error != 0) text += " (" + QString::fromLocal8Bit(std::strerror(result.error)) + ')';
    Fail(text);
}

// kMissing and kFailed both print as "failed", and so does any value the switch does not list.
const char* StatusWord(RenameOutcome outcome) {
    switch (outcome) {
    case RenameOutcome::kRenamed: return "renamed";
    case RenameOutcome::kUnchanged: return "unchanged";
    case RenameOutcome::kRefused: return "refused";
    case RenameOutcome::kMissing:
    case RenameOutcome::kFailed: break;
    }
    return "failed";
}

// Says why a restore found nothing to give back; an unreadable journal is an error.
int NothingToRestore(const FolderRenamer& renamer, const RenameJournal& journal) {
    // The checks run in this order: journal missing, journal unreadable, files renamed since,
    // renames recorded under another folder path, none recorded. Only the unreadable journal
    // returns Fail; every other case returns NothingFound.
    const FolderJournal& recorded = renamer.Journal();
    const QString folder = PathText(renamer.Folder());
    const QString prefix = QStringLiteral("nothing to restore in ") + folder + QStringLiteral(": ");
    switch (recorded.state) {
    case JournalState::kMissing:
        return NothingFound(prefix + "no renames recorded yet (" + journal.Path() + " does not exist)");
    case JournalState::kUnreadable:
        return Fail(MessageText(Msg::CannotOpenFile) + ": " + journal.Path() + " (" +
                    QString::fromLocal8Bit(std::strerror(recorded.error)) + ')');
    case JournalState::kRead: break;
    }
    if (recorded.renamedSince > 0) {
        return NothingFound(prefix + QString::number(recorded.renamedSince) +
                            " file(s) renamed here no longer carry the names given (renamed, moved, deleted or "
                            "replaced since by other means)");
    }
    if (const QByteArray elsewhere = journal.RecordedElsewhere(renamer.Folder()); !elsewhere.isEmpty()) {
        return NothingFound(prefix + "its files were renamed while the folder was at " + PathText(elsewhere) +
                            " (renamed, moved or mounted elsewhere since)");
    }
    return NothingFound(prefix + "no renames of its files are recorded");
}

// The folder must be given; the pattern is used only when havePattern is set, and the filter file
// only when it is non-empty.
struct RenameArguments {
    QByteArray folder;
    std::string pattern;
    QByteArray filterFile;
    bool havePattern = false;
    bool dryRun = false;
    bool restore = false;
};

// The first argument that does not start with '-' is the folder, and a second such argument is
// refused. An option whose value is missing falls to the final branch and is refused as well.
bool ParseArguments(const QList<QByteArray>& arguments, RenameArguments& parsed) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--pattern" && hasValue) {
            parsed.pattern = arguments[++i].toStdString();
            parsed.havePattern = true;
        } else if (argument == "--filter" && hasValue) {
            parsed.filterFile = arguments[++i];
        } else if (argument == "--dry-run") {
            parsed.dryRun = true;
        } else if (argument == "--restore") {
            parsed.restore = true;
        } else if (!argument.startsWith('-') && parsed.folder.isEmpty()) {
            parsed.folder = argument;
        } else {
            return false;
        }
    }
    if (parsed.folder.isEmpty()) return false;
    // A restore allows no pattern, no dry run and no filter. Otherwise a pattern is required and
    // must hold a field: "--pattern '%02 - %01'" passes, while "--pattern plain" fails.
    if (parsed.restore) return !parsed.havePattern && !parsed.dryRun && parsed.filterFile.isEmpty();
    return parsed.havePattern && PatternHasField(parsed.pattern);
}

int RunRename(const QList<QByteArray>& arguments) {
    RenameArguments parsed;
    if (!ParseArguments(arguments, parsed)) return UsageError(kVerb);
    const Settings& settings = UserSettings();

    // The default table stays in use when the default filter file is unreadable; only an
    // unreadable file named with --filter stops the verb.
    ReplacementTable table = DefaultReplacementTable();
    if (!parsed.restore) {
        const QString filterPath = parsed.filterFile.isEmpty() ? FilterFilePath() : QString::fromLocal8Bit(parsed.filterFile);
        if (LoadFilterFile(filterPath, table) == FilterFileState::kUnreadable && !parsed.filterFile.isEmpty()) {
            return Fail(MessageText(Msg::CannotOpenFile) + ": " + filterPath);
        }
    }

    RenameJournal journal;
    FolderRenamer renamer(journal, settings.PreferTag);
    // Load returns an errno value, and its text comes before the folder in the message.
    if (const int error = renamer.Load(parsed.folder); error != 0) {
        return Fail(QString::fromLocal8Bit(std::strerror(error)) + ": " + PathText(parsed.folder));
    }
    int status = 0;
    // The entries are copied before renaming, so the printed old name is the name as loaded even
    // after the renamer has changed its entries.
    const std::vector<RenameEntry> before = renamer.Entries();
    // Captures status by reference so that failures reach the exit code; a successful restore
    // prints "restored" instead of "renamed", and the callback returns true for every entry.
    const RenameProgress report = [&](std::size_t i, const RenameResult& result) {
        const bool restored = parsed.restore && result.outcome == RenameOutcome::kRenamed;
        PrintLine(before[i].name, result.newName, restored ? "restored" : StatusWord(result.outcome));
        if (result.outcome != RenameOutcome::kRenamed && result.outcome != RenameOutcome::kUnchanged) {
            ReportFailure(renamer, i, result);
            status = kExitFailure;
        }
        return true;
    };
    std::vector<std::size_t> entries;
    // A restore takes only entries whose Changed() is true; a rename takes every entry.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!parsed.restore || before[i].Changed()) entries.push_back(i);
    }
    // When there is nothing to restore, no caption is printed, only the reason and its exit code.
    if (parsed.restore && entries.empty()) return NothingToRestore(renamer, journal);
    PrintCaption({"name", "new name", "result"});
    if (parsed.restore) {
        renamer.Restore(entries, report);
    } else if (parsed.dryRun) {
        renamer.PlanRenamesByPattern(entries, parsed.pattern, table, report);
    } else {
        renamer.RenameByPattern(entries, parsed.pattern, table, report);
    }
    std::fflush(stdout);
    return status;
}

const VerbRegistration registration{
    kVerb, "FOLDER --pattern PATTERN [--filter FILE] [--dry-run] | --restore FOLDER",
    "rename the folder's MPEG audio and MPEGplus files after their tags (%01 title, %02 artist, %03 album, "
    "%04 track, %05 year, %06 comment), or restore the names they had before (exit 3: nothing to restore)",
    &RunRename};

}  // namespace
}  // namespace velmora::cli
