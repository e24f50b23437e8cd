/*
 * Shows a scan's progress in three ProgressLine widgets and runs the scan as a BackgroundJob that
 * starts on the first shown event not sent by the window system. Each ProgressChanged signal
 * copies the job's three lines into the widgets, and the job's end callback stores the outcome and
 * accepts. done, reached by Cancel, closing or that accept, abandons a job still running and puts
 * a reset outcome marked stopped in its place. RunScan runs the dialog modally, then adds the
 * volume to the tree from whatever outcome it holds and warns of unreadable folders only after a
 * completed scan.
 */
#include "scan/ui/ScanDialog.h"

#include "core/Messages.h"
#include "scan/ScanThread.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/MessageWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmora {

// A line of progress: wraps anywhere (paths have no blanks to wrap at) within a fixed area of two
// text lines, centred vertically; a longer text loses its middle.
class ProgressLine : public QWidget {
public:
    // The height is fixed at two line spacings plus a margin, so the dialog keeps its size however
    // long the texts get.
    ProgressLine() { setFixedHeight(kLines * fontMetrics().lineSpacing() + 4); }

    const QString& Text() const { return text_; }
    void SetText(const QString& text) {
        text_ = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Each wrapped line may end up to one character short of the width.
        const int room = kLines * (width() - fontMetrics().maxWidth());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere,
                         fontMetrics().elidedText(text_, Qt::ElideMiddle, room));
    }

private:
    static constexpr int kLines = 2;
    QString text_;
};

namespace {

// The unreadable places named under the warning; more are cut short.
constexpr std::size_t kListedPlaces = 10;

QString UnreadableWarning(const std::vector<UnreadablePlace>& places) {
    QString text = MessageText(Msg::NotAllReadable);
    // With 25 places, the warning lists the first 10 paths and then a line of dots.
    for (std::size_t i = 0; i < places.size() && i < kListedPlaces; ++i) {
        text += u'\n' + QFile::decodeName(places[i].path);
    }
    if (places.size() > kListedPlaces) text += QStringLiteral("\n...");
    return text;
}

}  // namespace

ScanDialog::ScanDialog(const VolumeTable& volumes, ScanRequest request, FileAnalyserFactory analysers,
                       QWidget* parent)
    : QDialog(parent),
      volumes_(volumes),
      request_(std::move(request)),
      analysers_(std::move(analysers)),
      volumeLine_(new ProgressLine),
      directoryLine_(new ProgressLine),
      fileLine_(new ProgressLine),
      cancel_(new QPushButton(MessageText(Msg::Cancel))) {
    setWindowTitle(MessageText(Msg::Scanning));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    for (ProgressLine* line : {volumeLine_, directoryLine_, fileLine_}) layout->addWidget(line);
    layout->addWidget(buttons);
    // Width fixed at 420; the height comes from the layout's hint, taken after all lines and
    // buttons were added.
    setFixedSize(420, sizeHint().height());
    AddButtonMnemonics(*this);
}

QString ScanDialog::VolumeLine() const { return volumeLine_->Text(); }
QString ScanDialog::DirectoryLine() const { return directoryLine_->Text(); }
QString ScanDialog::FileLine() const { return fileLine_->Text(); }

void ScanDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // started_ keeps a second show from starting another scan, and a show the window system sends
    // itself starts none.
    if (started_ || event->spontaneous()) return;
    started_ = true;
    connect(&job_, &BackgroundJob::ProgressChanged, this, &ScanDialog::ShowProgress);
    job_.Start(TScanThread(volumes_, request_, analysers_), [this](ScanOutcome outcome) { ScanEnded(std::move(outcome)); });
}

void ScanDialog::ShowProgress() {
    volumeLine_->SetText(job_.Line(TScanThread::kVolumeLine));
    directoryLine_->SetText(job_.Line(TScanThread::kDirectoryLine));
    fileLine_->SetText(job_.Line(TScanThread::kFileLine));
}

void ScanDialog::ScanEnded(ScanOutcome outcome) {
    outcome_ = std::move(outcome);
    setWindowTitle(MessageText(Msg::PleaseWait));
    cancel_->setEnabled(false);
    accept();
}

void ScanDialog::done(int result) {
    // After ScanEnded the job no longer runs and its outcome stands. Otherwise the outcome is
    // reset with volumeRead and stopped set, so RunScan reports the run as not completed.
    if (job_.IsRunning()) {
        job_.Abandon();
        outcome_ = {};
        outcome_.volumeRead = true;
        outcome_.stopped = true;
    }
    QDialog::done(result);
}

ScanRun RunScan(CollectionTree& tree, const VolumeTable& volumes, const ScanRequest& request,
                const FileAnalyserFactory& analysers, QWidget* parent) {
    ScanDialog dialog(volumes, request, analysers, parent);
    dialog.exec();
    ScanOutcome& outcome = dialog.Outcome();
    // A scan that ended before the stop request reached it is complete, however the dialog closed.
    const ScanRun run{!outcome.stopped, AddScannedVolume(tree, request, outcome), outcome.files};
    if (run.completed && !outcome.unreadable.empty()) {
        ShowMessageWindow(UnreadableWarning(outcome.unreadable), MessageText(Msg::Warning), MessageText(Msg::Ok),
                          {}, {}, 1, kWarningIcon);
    }
    return run;
}

}  // namespace velmora
