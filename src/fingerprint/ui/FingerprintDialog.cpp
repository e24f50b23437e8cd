#include "fingerprint/ui/FingerprintDialog.h"

#include "browser/BrowserTexts.h"
#include "core/Messages.h"
#include "core/RecordCodec.h"
#include "widgets/MessageWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QVBoxLayout>

#include <chrono>
#include <stop_token>

namespace velmora {

// Runs the pass; its progress reaches the window at most every 50 ms, and once more at the end.
class FingerprintThread final : public QThread, private FingerprintProgress {
    Q_OBJECT
public:
    FingerprintThread(const std::vector<std::string>& paths, const FingerprintRequest& request)
        : paths_(paths), request_(request) {}
    ~FingerprintThread() override {
        stop_.request_stop();
        wait();
    }

    void RequestStop() { stop_.request_stop(); }
    FingerprintSummary TakeSummary() { return std::move(summary_); }

signals:
    void Progress(int done, int total, const QString& path);

protected:
    void run() override { summary_ = FingerprintFiles(paths_, request_, *this, stop_.get_token()); }

private:
    void FileDone(std::size_t done, std::size_t total, std::string_view path) override {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastSent_ < std::chrono::milliseconds(50) && done < total) return;
        lastSent_ = now;
        emit Progress(int(done), int(total), QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))));
    }

    const std::vector<std::string>& paths_;
    const FingerprintRequest& request_;
    std::stop_source stop_;
    FingerprintSummary summary_;
    std::chrono::steady_clock::time_point lastSent_{};
};

namespace {

constexpr int kListedFiles = 10;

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
    bar_->setRange(0, std::max(1, int(paths_.size())));
    bar_->setValue(0);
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
}

FingerprintDialog::~FingerprintDialog() { Stop(); }

QString FingerprintDialog::FileLine() const { return file_->text(); }

void FingerprintDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (thread_ || event->spontaneous()) return;
    thread_ = std::make_unique<FingerprintThread>(paths_, request_);
    connect(thread_.get(), &FingerprintThread::Progress, this, [this](int done, int, const QString& path) {
        bar_->setValue(done);
        file_->setText(fontMetrics().elidedText(MessageText(Msg::File) + QStringLiteral(": ") + path, Qt::ElideMiddle,
                                                file_->width()));
    });
    connect(thread_.get(), &QThread::finished, this, [this] {
        if (!thread_ || !isVisible()) return;
        cancel_->setEnabled(false);
        accept();
    });
    thread_->start();
}

void FingerprintDialog::done(int result) {
    Stop();
    QDialog::done(result);
}

void FingerprintDialog::Stop() {
    if (!thread_) return;
    thread_->disconnect(this);
    thread_->RequestStop();
    thread_->wait();
    summary_ = thread_->TakeSummary();
    thread_.reset();
}

void TakeFingerprints(const CollectionTree& tree, Position volume, const FingerprintRequest& request,
                      QWidget* parent) {
    FingerprintDialog dialog(DisplayedName(RecordName(tree.Text(volume))), VolumeFilePaths(tree, volume), request,
                             parent);
    dialog.exec();
    const FingerprintSummary& summary = dialog.Summary();
    if (!summary.saved) {
        ShowErrorMessage(MessageText(Msg::CannotSaveFile) + QStringLiteral(": ") + request.storeFile);
        return;
    }
    if (summary.failures.empty()) return;
    QString text = MessageText(Msg::CannotDecode) + u':';
    for (std::size_t i = 0; i < summary.failures.size() && i < std::size_t(kListedFiles); ++i) {
        text += u'\n' + QFile::decodeName(summary.failures[i].path);
    }
    if (summary.failures.size() > std::size_t(kListedFiles)) text += QStringLiteral("\n...");
    ShowMessageWindow(text, MessageText(Msg::Warning), MessageText(Msg::Ok), {}, {}, 1, kWarningIcon);
}

}  // namespace velmora

#include "FingerprintDialog.moc"
