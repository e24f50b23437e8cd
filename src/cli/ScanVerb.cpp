/*
 * Runs the scan verb: it catalogues a source folder as a volume of a collection file, or with
 * --update-mounted rescans every volume whose drive is mounted. RunScan checks the arguments,
 * takes the collection lock and opens the collection when the file exists, which is required for
 * --update-mounted. It then builds a ScanRequest from BaseRequest and runs ScanOnce with a
 * terminal progress line. Next it adds the scanned volume to the tree, deletes any volume it
 * replaces and saves. Finally it prints a summary and, when asked, fingerprints the volume. Record
 * options and fingerprinting come from the settings unless the command line gives them.
 */
#include "browser/BrowserTexts.h"
#include "cli/CliVerbs.h"
#include "cli/FingerprintReport.h"
#include "core/Collection.h"
#include "core/CollectionLock.h"
#include "core/FileErrorText.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "platform/Settings.h"
#include "platform/SystemVolumes.h"
#include "scan/ScanSource.h"
#include "scan/SourceVolume.h"
#include "scan/VolumeDrives.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace velmora::cli {
namespace {

constexpr const char* kVerb = "scan";
// The exit code for --update-mounted when no drive is mounted, as the usage text states.
constexpr int kExitNothingFound = 3;

// The optional members hold only what the command line gave, so RecordOptions and the fingerprint
// check fall back to the settings for the rest.
struct ScanArguments {
    QByteArray collection;
    QByteArray source;
    std::optional<QString> name;
    bool update = false;
    bool updateMounted = false;
    bool full = false;
    bool addNew = false;
    std::optional<bool> validOnly;
    std::optional<int> preferTag;
    std::optional<bool> guessedEncoder;
    std::optional<QByteArray> codePage;
    std::optional<bool> fingerprint;
};

bool Parse(const QList<QByteArray>& arguments, ScanArguments& parsed) {
    QList<QByteArray> paths;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (!argument.startsWith("--")) {
            paths.append(argument);
        } else if (argument == "--name" && hasValue) {
            parsed.name = QString::fromLocal8Bit(arguments[++i]);
        } else if (argument == "--update") {
            parsed.update = true;
        } else if (argument == "--update-mounted") {
            parsed.updateMounted = true;
        } else if (argument == "--full") {
            parsed.full = true;
        } else if (argument == "--new") {
            parsed.addNew = true;
        } else if (argument == "--valid-only") {
            parsed.validOnly = true;
        } else if (argument == "--prefer-tag" && hasValue &&
                   (arguments[i + 1] == "1" || arguments[i + 1] == "2")) {
            parsed.preferTag = arguments[++i].toInt();
        } else if (argument == "--guessed-encoder") {
            parsed.guessedEncoder = true;
        } else if (argument == "--fingerprint") {
            parsed.fingerprint = true;
        } else if (argument == "--code-page" && hasValue) {
            parsed.codePage = arguments[++i];
        } else {
            return false;
        }
    }
    // --update-mounted takes one path and excludes --update, --new and --name but allows --full.
    // Otherwise two paths are needed, --update and --new exclude each other, and --full needs
    // --update.
    if (parsed.updateMounted) {
        if (paths.size() != 1 || parsed.update || parsed.addNew || parsed.name) return false;
    } else if (paths.size() != 2 || (parsed.update && parsed.addNew) || (parsed.full && !parsed.update)) {
        return false;
    }
    parsed.collection = paths[0];
    if (paths.size() > 1) parsed.source = paths[1];
    return true;
}

// The user's scan settings, the command line's flags over them.
FileRecordOptions RecordOptions(const ScanArguments& parsed, const Settings& settings) {
    return {parsed.validOnly.value_or(settings.ValidFiles),
            parsed.preferTag.value_or(settings.PreferTag),
            parsed.guessedEncoder.value_or(settings.GuessedEncoder)};
}

// One line on a terminal, rewritten at most five times a second: files seen, files per second,
// the folder being read.
class TerminalProgress final : public ScanProgress {
public:
    // Draws nothing unless stderr is a terminal.
    TerminalProgress() : shown_(::isatty(STDERR_FILENO) == 1) {}
    ~TerminalProgress() override {
        // Carriage return and the ANSI erase-line sequence clear the progress line, so later
        // messages start on an empty line.
        if (shown_ && written_) std::fputs("\r\033[K", stderr);
    }

    void VolumeChanged(std::string_view) override {}
    void FolderChanged(std::string_view path) override {
        if (shown_) folder_.assign(path);
    }
    void FileChanged(std::string_view name) override {
        // Empty names are ignored, and files are counted only while the line is shown.
        if (name.empty() || !shown_) return;
        ++files_;
        const auto now = Clock::now();
        // lastShown_ starts at the clock's epoch, so the first file is drawn at once; after that,
        // at most one redraw every 200 ms.
        if (now - lastShown_ < std::chrono::milliseconds(200)) return;
        lastShown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        constexpr std::size_t kFolderWidth = 60;
        // Keeps the last 60 characters of the folder and prefixes "..." when it was cut. For
        // example, 12000 files after 40 seconds shows "12000 files, 300 files/s, ...".
        const std::string_view folder = std::string_view(folder_).substr(
            folder_.size() > kFolderWidth ? folder_.size() - kFolderWidth : 0);
        std::fprintf(stderr, "\r\033[K%d files, %.0f files/s, %s%.*s", files_,
                     seconds > 0 ? files_ / seconds : 0.0, folder.size() < folder_.size() ? "..." : "",
                     int(folder.size()), folder.data());
        written_ = true;
    }

private:
    using Clock = std::chrono::steady_clock;
    const bool shown_;
    bool written_ = false;
    int files_ = 0;
    std::string folder_;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_{};
};

void Warn(const QString& text) { QTextStream(stderr) << "velmora-cli: warning: " << text << '\n'; }

// What an update read: "12 read, 19988 unchanged", or why it read every file.
QString ReadSummary(const ScanOutcome& outcome) {
    switch (outcome.keptState) {
        // An empty text means nothing to add; RunScan then prints no parentheses.
        case KeptState::kNotKept: return {};
        case KeptState::kUsed:
            return QStringLiteral("%1 read, %2 unchanged").arg(outcome.filesRead).arg(outcome.filesUnchanged);
        case KeptState::kFullRead: return QStringLiteral("all read: --full");
        case KeptState::kMissing: return QStringLiteral("all read: no kept state");
        case KeptState::kDamaged: return QStringLiteral("all read: the kept state was damaged");
        case KeptState::kStale: return QStringLiteral("all read: the kept state was made for another scan");
        case KeptState::kUnreliableTimes:
            return QStringLiteral("all read: the file system's times do not tell changes");
    }
    return {};
}

// Runs one scan with a line of progress on a terminal, and warns of what it could not read.
ScanOutcome ScanOnce(const VolumeTable& volumes, const ScanRequest& request, const FileRecordOptions& options) {
    ScanOutcome outcome;
    {
        // The progress lives in its own scope, so its destructor clears the line before the
        // warnings below are printed.
        TerminalProgress progress;
        outcome = ScanSource(volumes, request, FileRecordAnalysers(options), progress, {});
    }
    for (const UnreadablePlace& place : outcome.unreadable) {
        Warn(QString::fromLocal8Bit(std::strerror(place.error)) + ": " + PathText(place.path));
    }
    if (outcome.stateError != 0) {
        Warn("the scan state cannot be kept for the next update: " +
             FileErrorText(outcome.stateError) + ": " + outcome.stateFile);
    }
    return outcome;
}

// These are the fields every scan shares; the caller sets the source and, for an update, the
// replaced volume.
ScanRequest BaseRequest(const ScanArguments& parsed, const QString& collectionPath,
                        const FileRecordOptions& options) {
    ScanRequest request;
    request.today = TodayDayNumber();
    request.workers = DefaultScanWorkers();
    request.collectionFile = collectionPath;
    request.recordSettings = RecordSettingsKey(options);
    request.fullRead = parsed.full;
    return request;
}

// Updates every volume whose drive is mounted from its folder there: one line per volume, with
// the folder and what became of it.
int UpdateMounted(Collection& collection, const QString& collectionPath, const ScanArguments& parsed,
                  const FileRecordOptions& options) {
    const SystemVolumeTable volumes;
    CollectionTree& tree = collection.Tree();
    std::vector<VolumeDrive> drives = FindVolumeDrives(tree, volumes, collectionPath);
    // Results and updatedAt are indexed like drives, and the printing loops below pair the i-th
    // drive with the i-th child of the root.
    std::vector<QString> results(drives.size());
    std::vector<bool> updatedAt(drives.size(), false);
    bool updated = false, failed = false, mounted = false;
    // From the last volume back, so that the positions of the others stay as found.
    for (std::size_t i = drives.size(); i-- > 0;) {
        const VolumeDrive& drive = drives[i];
        if (drive.state != DriveState::kMounted) {
            results[i] = DriveStateText(drive);
            continue;
        }
        mounted = true;
        ScanRequest request = BaseRequest(parsed, collectionPath, options);
        request.source = drive.source;
        SetReplacedVolume(request, tree, drive.volume);
        // An unreadable drive is reported at once and marks the run as failed, but the other
        // drives are still scanned.
        ScanOutcome outcome = ScanOnce(volumes, request, options);
        if (!outcome.volumeRead) {
            failed = true;
            results[i] = MessageText(Msg::CannotReadDrive);
            Fail(MessageText(Msg::CannotReadDrive) + ": " + PathText(drive.source));
            continue;
        }
        const Position added = AddScannedVolume(tree, request, outcome);
        // A volume without audio files is added to nothing, and its old volume is kept.
        if (added == kNoPosition) {
            results[i] = MessageText(Msg::NoAudioFiles);
            continue;
        }
        // The new volume stands just before the one it replaces, so its next sibling is the old
        // volume.
        tree.DeleteSubtree(tree.NextSibling(added));
        updated = true;
        updatedAt[i] = true;
        results[i] = QStringLiteral("updated, %1 files (%2)").arg(outcome.files).arg(ReadSummary(outcome));
    }
    // The collection is saved only when at least one volume was updated; a save that succeeds with
    // a message gives only a warning.
    if (updated) {
        const CollectionResult saved = collection.Save(collectionPath, UserSettings().AutoBackup);
        if (!saved.ok) return Fail(saved.MessageLine());
        if (saved.message) Warn(saved.MessageLine());
    }
    std::string out = "volume\tsource\tresult\n";
    Position volume = tree.FirstChild(0);
    for (std::size_t i = 0; i < drives.size(); ++i, volume = tree.NextSibling(volume)) {
        AppendField(out, DisplayedName(RecordName(tree.Text(volume))).toStdString());
        // A drive that is not mounted gets an empty source field, next to the text DriveStateText
        // gave.
        AppendField(out += '\t', drives[i].state == DriveState::kMounted ? PathText(drives[i].source).toStdString() : "");
        AppendField(out += '\t', results[i].toStdString());
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (parsed.fingerprint.value_or(UserSettings().Fingerprint)) {
        volume = tree.FirstChild(0);
        for (std::size_t i = 0; i < drives.size(); ++i, volume = tree.NextSibling(volume)) {
            // Only volumes that were updated in this run are fingerprinted, and any failure sets
            // the failed exit code.
            if (!updatedAt[i]) continue;
            const std::optional<SourceVolume> source = ReadSourceVolume(volumes, drives[i].source);
            if (source && FingerprintScannedVolume(tree, volume, collectionPath, *source) != 0) failed = true;
        }
    }
    // Failure wins over everything, then any mounted drive gives 0; with no drive mounted the exit
    // code is 3.
    return failed ? kExitFailure : mounted ? 0 : kExitNothingFound;
}

int RunScan(const QList<QByteArray>& arguments) {
    ScanArguments parsed;
    if (!Parse(arguments, parsed)) return UsageError(kVerb);
    // A code page that UseCodePageOption refuses ends the verb with the usage exit code.
    if (parsed.codePage && !UseCodePageOption(*parsed.codePage)) return kExitUsage;
    const Settings& settings = UserSettings();
    const FileRecordOptions options = RecordOptions(parsed, settings);
    // The absolute path is used for the lock, the scan request and the save.
    const QString collectionPath = QFileInfo(PathText(parsed.collection)).absoluteFilePath();

    // The lock object lives until RunScan returns, through the scan and the save.
    const CollectionLock lock(collectionPath);
    if (!lock.Locked()) return Fail(MessageText(Msg::CannotSaveFile) + ": " + collectionPath);
    Collection collection;
    // A missing file starts an empty collection, which the save below creates.
    if (QFileInfo::exists(collectionPath) || parsed.updateMounted) {
        const CollectionResult opened = collection.Open(collectionPath);
        // Saving a damaged collection would drop the part that could not be read.
        if (!opened.ok || opened.message) return Fail(opened.MessageLine());
    }
    if (parsed.updateMounted) return UpdateMounted(collection, collectionPath, parsed, options);

    const QString source = PathText(parsed.source);
    const SystemVolumeTable volumes;
    const std::optional<SourceVolume> sourceVolume = ReadSourceVolume(volumes, parsed.source);
    // The source must be a directory that ReadSourceVolume can read as a volume.
    if (!sourceVolume || !QFileInfo(source).isDir())
        return Fail(MessageText(Msg::CannotReadDrive) + ": " + source);

    CollectionTree& tree = collection.Tree();
    ScanRequest request = BaseRequest(parsed, collectionPath, options);
    request.source = parsed.source;
    request.customName = CustomVolumeName(parsed.name.value_or(QString()));
    const std::vector<Position> existing = VolumesOfSource(tree, *sourceVolume);
    // When the source already has a volume: without --update or --new the scan is refused;
    // --update replaces the first one found; --new adds another beside it.
    if (!existing.empty() && !parsed.addNew) {
        if (!parsed.update) return Fail(MessageText(Msg::VolumeExistsQuestion) + " (--update or --new)");
        SetReplacedVolume(request, tree, existing.front());
    }

    ScanOutcome outcome = ScanOnce(volumes, request, options);
    if (!outcome.volumeRead) return Fail(MessageText(Msg::CannotReadDrive) + ": " + source);
    const Position added = AddScannedVolume(tree, request, outcome);
    if (added == kNoPosition) return Fail(MessageText(Msg::NoAudioFiles) + ": " + source);
    // The new volume stands just before the one it replaces.
    if (request.replacedVolume != kNoPosition) tree.DeleteSubtree(tree.NextSibling(added));

    const CollectionResult saved = collection.Save(collectionPath, settings.AutoBackup);
    if (!saved.ok) return Fail(saved.MessageLine());
    if (saved.message) Warn(saved.MessageLine());
    // This warning comes after the save, so a partly unreadable source is still catalogued.
    if (!outcome.unreadable.empty()) Warn(MessageText(Msg::NotAllReadable));
    const QString read = ReadSummary(outcome);
    // Prints, for example, "1234 files: Name (12 read, 1222 unchanged)".
    QTextStream(stdout) << outcome.files << " files: " << DisplayedName(RecordName(tree.Text(added)))
                        << (read.isEmpty() ? QString() : " (" + read + ')') << '\n';
    if (!parsed.fingerprint.value_or(settings.Fingerprint)) return 0;
    // The fingerprinting result becomes the exit code.
    return FingerprintScannedVolume(tree, added, collectionPath, *sourceVolume);
}

const VerbRegistration registration{
    kVerb,
    "FILE SOURCE [--name TEXT] [--update [--full] | --new] [--valid-only] [--prefer-tag 1|2]"
    " [--guessed-encoder] [--code-page NAME] [--fingerprint]\n"
    "    or FILE --update-mounted [--full] [OPTIONS as above]",
    "catalogue the folder or drive SOURCE as a volume of the collection FILE (created when missing) and\n"
    "      save it. --update replaces the volume catalogued from SOURCE, reading only new and changed files\n"
    "      (by size, modification and change time, inode) and keeping the records of the others; it reads\n"
    "      every file when what the last scan saw (kept in ~/.cache/Velmora/scans) is missing or does not\n"
    "      fit, on FAT drives, and with --full. --update-mounted updates every volume whose drive is mounted\n"
    "      now, from its folder on the drive with its serial number and label, and prints volume, source\n"
    "      and result (updated, offline, no serial number, no label) per volume; exit 3 when none is mounted.\n"
    "      With --fingerprint (or the setting Fingerprint) a scan also takes each audio file's exact audio\n"
    "      hash and acoustic fingerprint (the first minute, decoded on every processor) into\n"
    "      FILE.fingerprints/, about 2 KB per file, again only for files changed since",
    &RunScan};

}  // namespace
}  // namespace velmora::cli
