/*
 * Runs the Report command. The report dialog edits the settings, from which the options are built.
 * askFile_ then asks where to save, and a path naming the open collection is refused. The file is
 * opened through SafeFileWriter and written by the modal ReportProcessWindow. The outcome decides
 * whether the save folder and file are remembered, an error is shown, or nothing happens.
 */
#include "app/ReportCommands.h"

#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "core/Collection.h"
#include "core/FileErrorText.h"
#include "core/Messages.h"
#include "platform/files/SafeFileWriter.h"
#include "report/ui/ReportDialog.h"
#include "report/ui/ReportProcessWindow.h"
#include "widgets/MessageWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace velmora {
namespace {

struct FormatFile {
    Msg name;
    const char* suffix;
    const char* patterns;
};

// Gives each format its filter caption, default suffix and patterns; Text leaves the switch and
// takes the final return.
FormatFile FileOf(ReportFormat format) {
    switch (format) {
        case ReportFormat::Dif: return {Msg::DifForExcel, "dif", "*.dif"};
        case ReportFormat::Html: return {Msg::HtmlPage, "html", "*.html *.htm"};
        case ReportFormat::Text: break;
    }
    return {Msg::ReportText, "txt", "*.txt"};
}

// An error window with a single Ok button.
void ShowCannotSave(const QString& path, int error) {
    ShowMessageWindow(FileFailureText(Msg::CannotSaveFile, path, error), MessageText(Msg::Error),
                      MessageText(Msg::Ok), {}, {}, 1, kErrorIcon);
}

}  // namespace

ReportCommands::ReportCommands(MainWindow& window, Collection& collection)
    : QObject(&window), window_(window), collection_(collection) {
    connect(window.Actions().Report1, &QAction::triggered, this, &ReportCommands::Report);
}

void ReportCommands::Report() {
    Settings& settings = window_.AppSettings();
    // A cancelled report dialog ends the command before any file is asked for.
    if (!ShowReportDialog(settings, &window_)) return;
    ReportOptions options = ReportOptionsFrom(settings);
    // These two options follow the view menu's checked actions rather than the stored settings.
    options.fileExtensions = window_.Actions().FileExtensions1->isChecked();
    options.fullPath = window_.Actions().FullPath1->isChecked();

    const FormatFile file = FileOf(options.format);
    QString folder = settings.LastSaveDir;
    QString name;
    // The dialog starts in the last report's folder when that still exists, otherwise in
    // LastSaveDir. completeBaseName drops only the last suffix, so "C:\Out\list.2.html" proposes
    // "list.2".
    if (!settings.LastReportFile.isEmpty()) {
        const QFileInfo last(settings.LastReportFile);
        if (last.absoluteDir().exists()) folder = last.absolutePath();
        name = last.completeBaseName();
    }
    // The filter reads the format's caption with its patterns, for example "(*.html *.htm)" with
    // "html" as the default suffix.
    const QString path = askFile_({FileDialogRequest::Save, MessageText(Msg::SaveReportAs), folder, name,
                                   MessageText(file.name) + QStringLiteral(" (") + file.patterns + u')',
                                   QString::fromLatin1(file.suffix)});
    if (path.isEmpty()) return;
    if (const QString refused = OutputOverCollectionText(path, collection_.CurrentCollection()); !refused.isEmpty()) {
        ShowErrorMessage(refused);
        return;
    }
    SafeFileWriter target(path);
    // When the file cannot be opened, the error is shown and no report is run.
    if (!target.Open()) return ShowCannotSave(path, target.Error());
    ReportProcessWindow process(collection_.Tree(), options, collection_.CurrentCollection(), target, &window_);
    process.exec();
    switch (process.Outcome()) {
        case ReportOutcome::Written:
            // Only a folder that took the report is where the next save dialog starts.
            settings.LastSaveDir = QFileInfo(path).absolutePath();
            settings.LastReportFile = path;
            ShowMessageWindow(MessageText(Msg::ReportCreated) + QStringLiteral(": ") + path,
                              MessageText(Msg::Information), MessageText(Msg::Ok), {}, {}, 1, kInformationIcon);
            break;
        // The writer's error code explains the failure.
        case ReportOutcome::WriteFailed: ShowCannotSave(path, target.Error()); break;
        // A stopped report changes no settings and shows nothing.
        case ReportOutcome::Stopped: break;
    }
}

}  // namespace velmora
