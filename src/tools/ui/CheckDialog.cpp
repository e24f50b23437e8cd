#include "tools/ui/CheckDialog.h"

#include "platform/Settings.h"
#include "tools/CheckTool.h"
#include "widgets/DriveFolderPicker.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {
namespace {

const QString kCaption = QStringLiteral("Check");

bool IsCheckedFile(const QByteArray& name) {
    static const QRegularExpression mask(QStringLiteral("\\.mp.$"), QRegularExpression::CaseInsensitiveOption);
    return mask.match(QFile::decodeName(name)).hasMatch();
}

}  // namespace

CheckDialog::CheckDialog(const VolumeTable& volumes, Settings& settings, QWidget* parent)
    : QDialog(parent), picker_(new DriveFolderPicker(volumes, IsCheckedFile, settings.LastEditDir)),
      problems_(new QTreeWidget), check_(new QPushButton(kCaption)) {
    setWindowTitle(kCaption);
    resize(900, 560);  // the problem list shows both its columns
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    problems_->setColumnCount(2);
    problems_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Error")});
    problems_->setColumnWidth(0, 350);
    problems_->setColumnWidth(1, 100);
    problems_->setRootIsDecorated(false);
    auto* close = new QPushButton(QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {check_, close}) {
        button->setAutoDefault(false);  // Enter in the typed path lists that folder, nothing else
        buttons->addWidget(button);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(picker_, 1);
    top->addWidget(problems_, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    connect(check_, &QPushButton::clicked, this, &CheckDialog::RunCheck);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void CheckDialog::RunCheck() {
    const QByteArray folder = picker_->Folder();
    if (folder.isEmpty()) return;
    const QString question = QStringLiteral(
                                 "Check the album folders in\n%1\nand below it? Their files get new ID3v1 tags "
                                 "and lose their ID3v2 tags, and a track list and a playlist are written into "
                                 "each album folder.")
                                 .arg(QFile::decodeName(folder));
    if (ShowMessageWindow(question, kCaption, kCaption, QStringLiteral("Cancel"), {}, 2, kQuestionIcon) != 1) return;
    setEnabled(false);
    problems_->clear();
    // The check runs off the window thread; each folder it enters reaches the caption in turn.
    BackgroundJob job;
    connect(&job, &BackgroundJob::StepReported, this,
            [this](const QString& folder) { setWindowTitle(kCaption + QStringLiteral(": ") + folder); });
    std::vector<CheckProblem> found;
    job.Start(
        [folder](JobProgress& progress) {
            CheckTool tool;
            tool.OnFolder = [&progress](const QByteArray& entered) { progress.Step(QFile::decodeName(entered)); };
            return tool.Check(folder);
        },
        [&found](std::vector<CheckProblem> problems) { found = std::move(problems); });
    WaitForJob(job);
    for (const CheckProblem& problem : found) {
        new QTreeWidgetItem(problems_, {QFile::decodeName(problem.path), CheckProblemText(problem)});
    }
    setEnabled(true);
    setWindowTitle(kCaption);
}

}  // namespace velmora
