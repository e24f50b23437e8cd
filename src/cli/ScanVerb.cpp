#include "browser/BrowserTexts.h"
#include "cli/CliVerbs.h"
#include "core/Collection.h"
#include "core/CollectionLock.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "platform/Settings.h"
#include "platform/SystemVolumes.h"
#include "scan/ScanSource.h"
#include "scan/SourceVolume.h"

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

struct ScanArguments {
    QByteArray collection;
    QByteArray source;
    std::optional<QString> name;
    bool update = false;
    bool addNew = false;
    std::optional<bool> validOnly;
    std::optional<int> preferTag;
    std::optional<bool> guessedEncoder;
    std::optional<QByteArray> codePage;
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
        } else if (argument == "--new") {
            parsed.addNew = true;
        } else if (argument == "--valid-only") {
            parsed.validOnly = true;
        } else if (argument == "--prefer-tag" && hasValue &&
                   (arguments[i + 1] == "1" || arguments[i + 1] == "2")) {
            parsed.preferTag = arguments[++i].toInt();
        } else if (argument == "--guessed-encoder") {
            parsed.guessedEncoder = true;
        } else if (argument == "--code-page" && hasValue) {
            parsed.codePage = arguments[++i];
        } else {
            return false;
        }
    }
    if (paths.size() != 2 || (parsed.update && parsed.addNew)) return false;
    parsed.collection = paths[0];
    parsed.source = paths[1];
    return true;
}

// The user's scan settings, the command line's flags over them.
FileRecordOptions RecordOptions(const ScanArguments& arguments, const Settings& settings) {
    return {arguments.validOnly.value_or(settings.ValidFiles),
            arguments.preferTag.value_or(settings.PreferTag),
            arguments.guessedEncoder.value_or(settings.GuessedEncoder)};
}

// One line on a terminal, rewritten at most five times a second: files seen, files per second,
// the folder being read.
class TerminalProgress final : public ScanProgress {
public:
    TerminalProgress() : shown_(::isatty(STDERR_FILENO) == 1) {}
    ~TerminalProgress() override {
        if (shown_ && written_) std::fputs("\r\033[K", stderr);
    }

    void VolumeChanged(std::string_view) override {}
    void FolderChanged(std::string_view path) override {
        if (shown_) folder_.assign(path);
    }
    void FileChanged(std::string_view name) override {
        if (name.empty() || !shown_) return;
        ++files_;
        const auto now = Clock::now();
        if (now - lastShown_ < std::chrono::milliseconds(200)) return;
        lastShown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        constexpr std::size_t kFolderWidth = 60;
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

int RunScan(const QList<QByteArray>& arguments) {
    ScanArguments parsed;
    if (!Parse(arguments, parsed)) return UsageError(kVerb);
    if (parsed.codePage && !UseCodePageOption(*parsed.codePage)) return kExitUsage;
    const Settings& settings = UserSettings();
    const QString collectionPath = QFileInfo(PathText(parsed.collection)).absoluteFilePath();

    const CollectionLock lock(collectionPath);
    if (!lock.Locked()) return Fail(MessageText(Msg::CannotSaveFile) + ": " + collectionPath);
    Collection collection;
    if (QFileInfo::exists(collectionPath)) {
        const CollectionResult opened = collection.Open(collectionPath);
        // Saving a damaged collection would drop the part that could not be read.
        if (!opened.ok || opened.message) return Fail(opened.MessageLine());
    }
    const QString source = PathText(parsed.source);
    const SystemVolumeTable volumes;
    const std::optional<SourceVolume> sourceVolume = ReadSourceVolume(volumes, parsed.source);
    if (!sourceVolume || !QFileInfo(source).isDir())
        return Fail(MessageText(Msg::CannotReadDrive) + ": " + source);

    CollectionTree& tree = collection.Tree();
    ScanRequest request;
    request.source = parsed.source;
    request.customName = CustomVolumeName(parsed.name.value_or(QString()));
    request.today = TodayDayNumber();
    request.workers = DefaultScanWorkers();
    const std::vector<Position> existing = VolumesOfSource(tree, *sourceVolume);
    if (!existing.empty() && !parsed.addNew) {
        if (!parsed.update) return Fail(MessageText(Msg::VolumeExistsQuestion) + " (--update or --new)");
        SetReplacedVolume(request, tree, existing.front());
    }

    ScanOutcome outcome;
    {
        TerminalProgress progress;
        outcome = ScanSource(volumes, request, FileRecordAnalysers(RecordOptions(parsed, settings)), progress, {});
    }
    for (const UnreadablePlace& place : outcome.unreadable) {
        Warn(QString::fromLocal8Bit(std::strerror(place.error)) + ": " + PathText(place.path));
    }
    if (!outcome.volumeRead) return Fail(MessageText(Msg::CannotReadDrive) + ": " + source);
    const Position added = AddScannedVolume(tree, request, outcome);
    if (added == kNoPosition) return Fail(MessageText(Msg::NoAudioFiles) + ": " + source);
    // The new volume stands just before the one it replaces.
    if (request.replacedVolume != kNoPosition) tree.DeleteSubtree(tree.NextSibling(added));

    const CollectionResult saved = collection.Save(collectionPath, settings.AutoBackup);
    if (!saved.ok) return Fail(saved.MessageLine());
    if (saved.message) Warn(saved.MessageLine());
    if (!outcome.unreadable.empty()) Warn(MessageText(Msg::NotAllReadable));
    QTextStream(stdout) << outcome.files << " files: " << DisplayedName(RecordName(tree.Text(added))) << '\n';
    return 0;
}

const VerbRegistration registration{
    kVerb,
    "FILE SOURCE [--name TEXT] [--update | --new] [--valid-only] [--prefer-tag 1|2] [--guessed-encoder]"
    " [--code-page NAME]",
    "catalogue the folder or drive SOURCE as a volume of the collection FILE (created when missing) and save "
    "it",
    &RunScan};

}  // namespace
}  // namespace velmora::cli
