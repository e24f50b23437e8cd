/*
 * Runs a report on a BackgroundJob behind a small modal progress window. showEvent starts the job
 * once. ShowProgress copies the job's status line, object line and counts into the labels and bar
 * on each progress signal. ReportEnded records the outcome and closes the window. done() is the
 * single way out: while the job runs it only asks for a stop and returns, so the tree and target
 * the worker uses stay alive until it has finished.
 */
#include "report/ui/ReportProcessWindow.h"

#include "core/Messages.h"
#include "report/ReportThread.h"
#include "widgets/ButtonMnemonics.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmora {
namespace {

// Each label shows just its caption and ": " until the first progress arrives.
QString Prefix(Msg message) { return MessageText(message) + QStringLiteral(": "); }

}  // namespace

ReportProcessWindow::ReportProcessWindow(const CollectionTree& tree, const ReportOptions& options,
                                         const QString& collectionFile, SafeFileWriter& target, QWidget* parent)
    : QDialog(parent),
      tree_(tree),
      options_(options),
      collectionFile_(collectionFile),
      target_(target),
      status_(new QLabel(Prefix(Msg::Process))),
      object_(new QLabel(Prefix(Msg::Object))),
      progress_(new QProgressBar),
      cancel_(new QPushButton(MessageText(Msg::Cancel))) {
    setWindowTitle(MessageText(Msg::Building));
    // Only a title and a close box, with no help or other title bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    progress_->setTextVisible(false);
    // A range of 0 to 0 shows a busy indicator until the job reports a total.
    progress_->setRange(0, 0);
    object_->setTextFormat(Qt::PlainText);
    // The fixed width is what long paths are elided to in ShowProgress, so the fixed-size window
    // does not grow with them.
    object_->setMinimumWidth(360);
    object_->setMaximumWidth(360);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    // Cancel goes through reject and so into done().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(object_);
    layout->addWidget(progress_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    AddButtonMnemonics(*this);
}

QString ReportProcessWindow::StatusLine() const { return status_->text(); }
QString ReportProcessWindow::ObjectLine() const { return object_->text(); }

void ReportProcessWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show that the application itself caused starts the job. Later shows, or ones
    // coming from the window system, start nothing.
    if (started_ || event->spontaneous()) return;
    started_ = true;
    connect(&job_, &BackgroundJob::ProgressChanged, this, &ReportProcessWindow::ShowProgress);
    job_.Start(TReportThread(tree_, options_, collectionFile_, target_),
               [this](ReportOutcome outcome) { ReportEnded(outcome); });
}

void ReportProcessWindow::ShowProgress() {
    const QString status = job_.Line(TReportThread::kStatusLine);
    // An empty line leaves the previous text in place.
    if (!status.isEmpty()) status_->setText(status);
    const QString object = job_.Line(TReportThread::kObjectLine);
    if (!object.isEmpty()) object_->setText(fontMetrics().elidedText(object, Qt::ElideMiddle, object_->width()));
    // While the total is zero the busy indicator stays. The counts are narrowed to int for
    // QProgressBar.
    if (job_.Total() > 0) {
        progress_->setRange(0, int(job_.Total()));
        progress_->setValue(int(job_.Done()));
    }
}

void ReportProcessWindow::ReportEnded(ReportOutcome outcome) {
    // The worker's own outcome replaces the default Stopped, so a report that completed despite a
    // late Cancel reads Written.
    outcome_ = outcome;
    done(Accepted);
}

void ReportProcessWindow::done(int result) {
    if (job_.IsRunning()) {
        // The worker reads the collection and writes the target: it must end before either goes.
        job_.RequestStop();
        setWindowTitle(MessageText(Msg::PleaseWait));
        // Disabling Cancel stops repeated clicks. The close box still reaches done(), which then
        // only repeats the stop request.
        cancel_->setEnabled(false);
        return;
    }
    QDialog::done(result);
}

}  // namespace velmora
