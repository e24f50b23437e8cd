/*
 * Shows a modal window that fingerprints a volume's file paths as a background job and then
 * reports the outcome. The job starts the first time the program shows the window. The worker's
 * progress reaches the bar and the file label through ProgressChanged, and the finished summary is
 * stored before accept closes the window. Closing the window while the job runs abandons it, so
 * Summary stays empty. TakeFingerprints builds and runs the dialog, then shows either a save error
 * or the files that could not be decoded.
 */
#include "fingerprint/ui/FingerprintDialog.h"

#include "browser/BrowserTexts.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/MessageWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmora {
namespace {

// At most this many failed paths are listed; when there are more, the list ends with "...".
constexpr int kListedFiles = 10;

// The pass's progress as the job reports it: files done of all, and the file on line 0.
class JobFingerprintProgress final : public FingerprintProgress {
public:
    explicit JobFingerprintProgress(JobProgress& job) : job_(job) {}
    void FileDone(std::size_t done, std::size_t total, std::string_view path) override {
        job_.SetProgress(qint64(done), qint64(total));
        job_.SetLine(0, QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))));
    }

private:
    JobProgress& job_;
};

}  // namespace

FingerprintDialog::FingerprintDialog(const QString& volumeName, std::vector<std::string> paths,
                                     FingerprintRequest request, QWidget* parent)
    : QDialog(parent),
      paths_(std::move(paths)),
      request_(std::move(request)),
      bar_(new QProgressBar),
      file_(new QLabel),
      cancel_(new QPushButton(MessageText(Msg::Cancel))) {
    setWindowTitle(MessageText(Msg::Fingerprinting));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The maximum is at least 1, because a bar whose range is 0 to 0 shows Qt's busy indicator
    // when there are no paths.
    bar_->setRange(0, std::max(1, int(paths_.size())));
    bar_->setValue(0);
    // Shows the value over the maximum, for example "3 / 120".
    bar_->setFormat(QStringLiteral("%v / %m"));
    file_->setTextFormat(Qt::PlainText);
    file_->setMinimumWidth(400);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    auto* volume = new QLabel(MessageText(Msg::Volume) + QStringLiteral(": ") + volumeName);
    volume->setTextFormat(Qt::PlainText);
    layout->addWidget(volume);
    layout->addWidget(bar_);
    layout->addWidget(file_);
    layout->addWidget(buttons);
    AddButtonMnemonics(*this);
}

QString FingerprintDialog::FileLine() const { return file_->text(); }

void FingerprintDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events from the window system and any later shows do not start the pass again.
    if (started_ || event->spontaneous()) return;
    started_ = true;
    connect(&job_, &BackgroundJob::ProgressChanged, this, &FingerprintDialog::ShowProgress);
    // The job owns its copies: a cancelled pass still writes what it took after the window closed.
    job_.Start(
        [paths = paths_, request = request_](JobProgress& progress) {
            JobFingerprintProgress reported(progress);
            return FingerprintFiles(paths, request, reported, progress.StopToken());
        },
        [this](FingerprintSummary summary) {
            summary_ = std::move(summary);
            cancel_->setEnabled(false);
            accept();
        });
}

void FingerprintDialog::ShowProgress() {
    bar_->setValue(int(job_.Done()));
    // Elided in the middle to the label's width, so a long path keeps both its start and its end.
    file_->setText(fontMetrics().elidedText(MessageText(Msg::File) + QStringLiteral(": ") + job_.Line(0),
                                            Qt::ElideMiddle, file_->width()));
}

void FingerprintDialog::done(int result) {
    // Both accept and reject end here. A close while the pass runs abandons it. When accept comes
    // from the delivered result, the job's state was reset before delivery, so IsRunning is
    // already false.
    if (job_.IsRunning()) job_.Abandon();
    QDialog::done(result);
}

void TakeFingerprints(const CollectionTree& tree, Position volume, const FingerprintRequest& request,
                      QWidget* parent) {
    // exec runs a local event loop until the dialog closes.
    FingerprintDialog dialog(DisplayedName(RecordName(tree.Text(volume))), VolumeFilePaths(tree, volume), request,
                             parent);
    dialog.exec();
    // No summary means the pass was cancelled, so nothing is shown.
    if (!dialog.Summary()) return;
    const FingerprintSummary& summary = *dialog.Summary();
    if (!summary.saved) {
        ShowErrorMessage(MessageText(Msg::CannotSaveFile) + QStringLiteral(": ") + request.storeFile);
        return;
    }
    if (summary.failures.empty()) return;
    QString text = MessageText(Msg::CannotDecode) + u':';
    // Lists only the first kListedFiles failures, each decoded as a file name.
    for (std::size_t i = 0; i < summary.failures.size() && i < std::size_t(kListedFiles); ++i) {
        text += u'\n' + QFile::decodeName(summary.failures[i].path);
    }
    if (summary.failures.size() > std::size_t(kListedFiles)) text += QStringLiteral("\n...");
    ShowMessageWindow(text, MessageText(Msg::Warning), MessageText(Msg::Ok), {}, {}, 1, kWarningIcon);
}

}  // namespace velmora
