/*
 * Runs the Add and Update commands, each of which scans a source into the collection tree. Add,
 * AddFolder and Update each settle on a source: one the user picks, a dropped folder's drive, or
 * the drive found to carry the volume behind a wait window. Each then passes a request built by
 * NewRequest to AddSource or UpdateFrom. Both of those call Scan, which runs the scan and may take
 * fingerprints, and ShowNewVolume then refreshes the browser and selects the result. An update
 * scans the new volume in beside the old one and deletes the old one only after the scan has made
 * a volume.
 */
#include "app/VolumeScanCommands.h"

#include "app/Browser.h"
#include "app/MainWindow.h"
#include "core/Collection.h"
#include "core/Messages.h"
#include "core/VolumeOperations.h"
#include "fingerprint/ui/FingerprintDialog.h"
#include "platform/DayNumber.h"
#include "scan/SourceVolume.h"
#include "scan/ui/ScanDialog.h"
#include "scan/ui/SourceDialog.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace velmora {
namespace {

// The values ShowMessageWindow returns that the code checks; any other answer, Cancel included, is
// treated as stopping.
enum Answer { kAnswerYes = 1, kAnswerNo = 2 };

// Appends an ellipsis to a message's text, for wait-window text naming a step still under way.
QString Step(Msg message) { return MessageText(message) + QStringLiteral("..."); }

}  // namespace

VolumeScanCommands::VolumeScanCommands(MainWindow& window, Collection& collection, Browser& browser)
    : QObject(&window), window_(window), collection_(collection), browser_(browser) {}

// RecordSettingsKey and FileRecordAnalysers are both built from this, so the key stored in a
// request and the analysers that run come from the same three settings.
FileRecordOptions VolumeScanCommands::RecordOptions() const {
    const Settings& settings = window_.AppSettings();
    return {settings.ValidFiles, settings.PreferTag, settings.GuessedEncoder};
}

ScanRequest VolumeScanCommands::NewRequest(const QByteArray& source, const QString& customName) const {
    ScanRequest request;
    request.source = source;
    request.customName = customName;
    request.today = TodayDayNumber();
    request.workers = DefaultScanWorkers();
    request.collectionFile = collection_.CurrentCollection();
    request.recordSettings = RecordSettingsKey(RecordOptions());
    return request;
}

void VolumeScanCommands::Add() {
    // Paints the main window at once, before SelectSource runs over it.
    window_.repaint();
    const std::optional<SourceChoice> choice = SelectSource(window_.Volumes(), MessageText(Msg::AddVolume),
                                                            window_.AppSettings().LastAddDir, &window_);
    // No choice (the user cancelled) leaves the collection as it was.
    if (choice) AddSource(*choice);
}

void VolumeScanCommands::AddFolder(const QString& folder) {
    // Reading the folder's drive waits for it: off the window thread.
    std::optional<SourceVolume> source = [&] {
        // The scope ends when the lambda returns, so the wait window is gone before any error
        // message appears.
        const WaitWindowScope wait(MessageText(Msg::Adding));
        // The job gets the folder as encoded file-system bytes by value, not the QString.
        return RunBehindWaitWindow([&volumes = window_.Volumes(), path = QFile::encodeName(folder)](JobProgress&) {
            return ReadSourceVolume(volumes, path);
        });
    }();
    if (!source) {
        ShowErrorMessage(MessageText(Msg::CannotReadDrive) + QStringLiteral(": ") + folder);
        return;
    }
    // An empty pathPart gives no custom name, so the volume keeps its default name; otherwise the
    // folder's last component becomes the custom name.
    const QString name = source->pathPart.empty() ? QString() : CustomVolumeName(QFileInfo(folder).fileName());
    const QString defaultName = QString::fromStdString(VolumeNameOf(*source, {}));
    AddSource(SourceChoice{std::move(*source), defaultName, name});
}

void VolumeScanCommands::AddSource(const SourceChoice& choice) {
    const ScanRequest request = NewRequest(choice.source.path, choice.customName);

    // Each existing volume of this source is asked about in turn. Yes updates that one and stops,
    // No moves on to the next, and any other answer stops everything. Only when every one is
    // declined is a new volume added.
    for (const Position existing : VolumesOfSource(collection_.Tree(), choice.source)) {
        switch (ShowMessageWindow(MessageText(Msg::VolumeExistsQuestion), MessageText(Msg::Confirmation),
                                  MessageText(Msg::Yes), MessageText(Msg::No), MessageText(Msg::Cancel), 1,
                                  kQuestionIcon)) {
            case kAnswerYes: UpdateFrom(existing, request); return;
            case kAnswerNo: continue;
            default: return;
        }
    }

    const Position added = Scan(request);
    // Nothing to show when the scan made no volume (cancelled, or no audio files).
    if (added == kNoPosition) return;
    // The wait window stays up through the browser refresh in ShowNewVolume.
    WaitWindowScope wait(MessageText(Msg::Adding));
    ShowNewVolume(added);
}

void VolumeScanCommands::Update() {
    const Position volume = browser_.CurrentNode();
    const CollectionTree& tree = collection_.Tree();
    // Only a node at level 1 is updated; no current node or a deeper one does nothing.
    if (volume == kNoPosition || tree.Level(volume) != 1) return;

    // Finding the volume's drive reads every drive: off the window thread.
    struct Found {
        std::optional<QByteArray> source;
        bool isFolder = false;
    };
    const Found found = [&] {
        const WaitWindowScope wait(MessageText(Msg::Updating));
        // The job gets its own copy of the node's text rather than a view into the tree.
        return RunBehindWaitWindow([&volumes = window_.Volumes(), record = std::string(tree.Text(volume))](JobProgress&) {
            Found sought{FindVolumeSource(volumes, record)};
            struct stat status {};
            // The stat also runs in the job because it can wait on the drive. isFolder is true
            // only when a source was found and it is an existing directory.
            sought.isFolder = sought.source && ::stat(sought.source->constData(), &status) == 0 && S_ISDIR(status.st_mode);
            return sought;
        });
    }();
    // Once a source is found, the user is not offered a picked source, even when the update is
    // refused or the path is not a folder.
    if (const std::optional<QByteArray>& source = found.source) {
        if (!found.isFolder) {
            ShowErrorMessage(MessageText(Msg::SourceNotFound) + QStringLiteral(": ") + QFile::decodeName(*source));
        } else if (ShowMessageWindow(MessageText(Msg::UpdateVolumeQuestion), MessageText(Msg::Confirmation),
                                     MessageText(Msg::Yes), MessageText(Msg::No), {}, kAnswerNo,
                                     kQuestionIcon) == kAnswerYes) {
            UpdateFrom(volume, NewRequest(*source, {}));
        }
        return;
    }
    // No drive carries the volume, so the user picks the source.
    window_.repaint();
    const std::optional<SourceChoice> choice = SelectSource(window_.Volumes(), MessageText(Msg::UpdateVolume),
                                                            window_.AppSettings().LastAddDir, &window_);
    if (choice) UpdateFrom(volume, NewRequest(choice->source.path, choice->customName));
}

bool VolumeScanCommands::UpdateFromSource(Position volume, const QByteArray& source) {
    // No input came before (the mount watcher starts it): the tree's readers stop here, and the
    // scan's modal window keeps them stopped until the tree has changed.
    collection_.BeforeChange();
    return UpdateFrom(volume, NewRequest(source, {}));
}

bool VolumeScanCommands::UpdateFrom(Position volume, ScanRequest request) {
    // Marks the request with the volume it replaces, so the scan can place the new volume beside
    // it.
    SetReplacedVolume(request, collection_.Tree(), volume);
    // The new volume stands just before the old one.
    const Position updated = Scan(request);
    // A failed or cancelled scan returns here, before any deletion, so the old volume stays.
    if (updated == kNoPosition) return false;
    WaitWindowScope wait(MessageText(Msg::Updating));
    SetWaitText(Step(Msg::PleaseWait));
    CollectionTree& tree = collection_.Tree();
    // Deletes the old volume, which follows the new one as its next sibling.
    tree.DeleteSubtree(tree.NextSibling(updated));
    ShowNewVolume(updated);
    return true;
}

Position VolumeScanCommands::Scan(const ScanRequest& request) {
    const ScanRun run = RunScan(collection_.Tree(), window_.Volumes(), request, FileRecordAnalysers(RecordOptions()), &window_);
    // Only a scan that ran to completion yet made no volume reports that there were no audio
    // files; a cancelled scan stays silent.
    if (run.completed && run.volume == kNoPosition) ShowInformationMessage(MessageText(Msg::NoAudioFiles));
    if (run.volume != kNoPosition && window_.AppSettings().Fingerprint) {
        // Fingerprinting re-reads the source's drive; if that fails, fingerprints are skipped and
        // the new volume is still returned.
        if (const std::optional<SourceVolume> source = ReadSourceVolume(window_.Volumes(), request.source)) {
            TakeFingerprints(collection_.Tree(), run.volume,
                             FingerprintRequestFor(collection_.CurrentCollection(), *source), &window_);
        }
    }
    return run.volume;
}

void VolumeScanCommands::ShowNewVolume(Position volume) {
    // Refreshes first, so the browser holds the new node before it is selected.
    browser_.RefreshAfterChange(false);
    browser_.SelectNode(volume);
}

}  // namespace velmora
