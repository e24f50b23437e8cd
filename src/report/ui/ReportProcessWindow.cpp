#include "report/ui/ReportProcessWindow.h"

#include "core/Messages.h"
#include "report/ReportThread.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmora {
namespace {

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
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    progress_->setTextVisible(false);
    progress_->setRange(0, 0);
    object_->setTextFormat(Qt::PlainText);
    object_->setMinimumWidth(360);
    object_->setMaximumWidth(360);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(object_);
    layout->addWidget(progress_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

ReportProcessWindow::~ReportProcessWindow() { StopReport(); }

QString ReportProcessWindow::StatusLine() const { return status_->text(); }
QString ReportProcessWindow::ObjectLine() const { return object_->text(); }

void ReportProcessWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (thread_ || event->spontaneous()) return;
    thread_ = std::make_unique<TReportThread>(tree_, options_, collectionFile_, target_);
    connect(thread_.get(), &TReportThread::StatusText, status_, &QLabel::setText);
    connect(thread_.get(), &TReportThread::ObjectText, object_, [this](const QString& text) {
        object_->setText(fontMetrics().elidedText(text, Qt::ElideMiddle, object_->width()));
    });
    connect(thread_.get(), &TReportThread::ProgressChanged, progress_, [this](int position, int maximum) {
        progress_->setRange(0, std::max(maximum, 1));
        progress_->setValue(position);
    });
    connect(thread_.get(), &QThread::finished, this, &ReportProcessWindow::ReportEnded);
    thread_->start();
}

void ReportProcessWindow::ReportEnded() {
    if (!thread_ || !isVisible()) return;
    setWindowTitle(MessageText(Msg::PleaseWait));
    cancel_->setEnabled(false);
    accept();
}

void ReportProcessWindow::done(int result) {
    StopReport();
    QDialog::done(result);
}

void ReportProcessWindow::StopReport() {
    if (!thread_) return;
    thread_->disconnect(this);
    thread_->RequestStop();
    thread_->wait();
    outcome_ = thread_->Outcome();
    thread_.reset();
}

}  // namespace velmora
