/*
 * Parses the options shared by the search verbs and prepares what they search. SearchSession opens
 * the collection read-only and, when a drive is named, scans that drive into a separate tree whose
 * header sits at position 0, so Tree() switches to it once it is non-empty. A verb then builds
 * ResultTexts from the session and prints rows, either as escaped tab-separated lines or as
 * CSV/JSON records through RecordOutput, and finally calls SaveIfAsked. Any failure during
 * construction is printed on stderr and left in exitCode, which callers must check before using
 * the session.
 */
#include "cli/SearchCommon.h"

#include "cli/CliVerbs.h"
#include "core/CollectionHeader.h"
#include "core/FileErrorText.h"
#include "core/Messages.h"
#include "platform/SystemVolumes.h"
#include "scan/ScanSource.h"
#include "scan/SourceVolume.h"
#include "search/ResultListFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace velmora::cli {
namespace {

// A scan that tells nothing: the verb prints only its results.
class SilentProgress final : public ScanProgress {
public:
    void VolumeChanged(std::string_view) override {}
    void FolderChanged(std::string_view) override {}
    void FileChanged(std::string_view) override {}
};

}  // namespace

bool TakeTargetOption(const QList<QByteArray>& arguments, qsizetype& i, SearchTarget& target) {
    // Checked once for both value-taking options; --drive or --save given as the last argument is
    // not taken here and falls through to the format check.
    const bool hasValue = i + 1 < arguments.size();
    if (arguments[i] == "--drive" && hasValue) {
        target.drive = arguments[++i];
    } else if (arguments[i] == "--save" && hasValue) {
        target.saveTo = QFile::decodeName(arguments[++i]);
    } else if (TakeFormatOption(arguments, i, target.format)) {
        // A recognised format option that leaves format empty, as an unknown format name does,
        // returns false so the verb reports a bad argument.
        return target.format.has_value();
    } else {
        return false;
    }
    return true;
}

bool ParseScopeWord(const QByteArray& word, SearchScope& scope) {
    if (word == "all") scope = SearchScope::DirectoriesAndFiles;
    else if (word == "folders") scope = SearchScope::Directories;
    else if (word == "files") scope = SearchScope::Files;
    else return false;
    return true;
}

SearchSession::SearchSession(const SearchTarget& target, const Settings& settings) {
    // A non-empty refusal text for the save path against the collection path stops the session
    // before anything is opened.
    if (target.saveTo) {
        if (const QString refused = OutputOverCollectionText(*target.saveTo, QFile::decodeName(target.collection));
            !refused.isEmpty()) {
            exitCode = Fail(refused);
            return;
        }
    }
    const CollectionResult opened = collection_.Open(QFile::decodeName(target.collection));
    // Unlike stats and volumes, a collection that opened with a message (read only in part) also
    // ends the search, so results never come from a partial tree.
    if (!opened.ok || opened.message) {
        exitCode = Fail(opened.MessageLine());
        return;
    }
    if (!target.drive) return;
    const QString source = QFile::decodeName(*target.drive);
    const SystemVolumeTable volumes;
    const std::optional<SourceVolume> sourceVolume = ReadSourceVolume(volumes, *target.drive);
    // Both the volume table lookup and the directory check must succeed; either failing gives the
    // same CannotReadDrive message.
    if (!sourceVolume || !QFileInfo(source).isDir()) {
        exitCode = Fail(MessageText(Msg::CannotReadDrive) + ": " + source);
        return;
    }
    // The header at position 0 makes driveTree_ non-empty, so Tree() serves it from here on even
    // if the scan then fails; scanned volumes go after it, which is why searches start at position
    // 1.
    driveTree_.Append(0, NewHeader(TodayDayNumber()));
    ScanRequest request;
    request.source = *target.drive;
    // The scan fills driveTree_ only; the collection's own header and tree stay as read.
    request.updateHeader = false;
    request.today = TodayDayNumber();
    request.workers = DefaultScanWorkers();
    SilentProgress progress;
    ScanOutcome outcome =
        ScanSource(volumes, request, FileRecordAnalysers({settings.ValidFiles, settings.PreferTag, settings.GuessedEncoder}),
                   progress, {});
    if (!outcome.volumeRead) {
        exitCode = Fail(MessageText(Msg::CannotReadDrive) + ": " + source);
    } else if (AddScannedVolume(driveTree_, request, outcome) == kNoPosition) {
        QTextStream(stderr) << "velmora-cli: " << MessageText(Msg::NoAudioFiles) << ": " << source << '\n';
        exitCode = kExitNothingFound;
    }
    // Set on every path past the scan, including both branches above; Texts hands it to the path
    // rule.
    driveRoot_ = sourceVolume->drive.mountPoint;
}

ResultTexts SearchSession::Texts(const Settings& settings) const {
    PathRule rule;
    rule.fullPath = settings.FullPath;
    rule.driveRoot = driveRoot_;
    // For a collection search driveRoot stays empty, since only a drive scan sets driveRoot_.
    return ResultTexts(Tree(), rule, settings.FileExtensions);
}

void PrintLine(const QStringList& fields) {
    std::string text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) text += '\t';
        // AppendField escapes each field, so its own tabs or line ends cannot split the line; the
        // text goes out as UTF-8 bytes through fwrite, not QTextStream.
        AppendField(text, fields[i].toStdString());
    }
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void PrintRows(const std::vector<ResultColumnSpec>& columns, const ResultTexts& texts,
               const std::vector<Position>& rows) {
    std::string line;
    for (const Position p : rows) {
        // One buffer is reused across rows, and each row is written as soon as it is built.
        line.clear();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) line += '\t';
            AppendField(line, texts.Text(columns[c].column, p).toStdString());
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
}

int PrintResults(const SearchTarget& target, const QString& caption, const std::vector<ResultColumnSpec>& columns,
                 const ResultTexts& texts, const std::vector<Position>& rows) {
    if (target.format == OutputFormat::Tsv) {
        // The caption is printed as a single escaped field on its own line; the CSV and JSON
        // branch below prints no caption.
        PrintLine({caption});
        PrintRows(columns, texts, rows);
        return 0;
    }
    // Every format other than Tsv hands each row position to RecordOutput, whose Finish gives the
    // exit code.
    RecordOutput output(*target.format, texts.Tree());
    for (const Position p : rows) output.Write(p);
    return output.Finish();
}

int NothingFound() { return NothingFound(MessageText(Msg::NoMatches)); }

int SaveIfAsked(const SearchTarget& target, const std::function<std::string()>& content) {
    if (!target.saveTo) return 0;
    // content is only called when --save was given, so the list text is built only when it will be
    // written.
    if (WriteResultListFile(*target.saveTo, content())) return 0;
    return Fail(MessageText(Msg::CannotSaveFile) + ": " + *target.saveTo);
}

}  // namespace velmora::cli
