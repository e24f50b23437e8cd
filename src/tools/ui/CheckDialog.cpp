/*
 * Builds the check tool's window and runs a check. RunCheck takes the picker's folder and asks for
 * confirmation. It then runs CheckTool in a BackgroundJob while the window is disabled, and each
 * folder the tool enters is passed to the caption through StepReported. When the job ends, the
 * problems fill the list and the summary label gets CheckSummaryText, which Summary() returns.
 */
#include "tools/ui/CheckDialog.h"

#include "platform/Settings.h"
#include "tools/CheckTool.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/DriveFolderPicker.h"
#include "widgets/MessageWindow.h"
#include "widgets/WaitWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {
namespace {

const QString kCaption = QStringLiteral("Check");
// The Name column's least width; RunCheck never fits it below this.
constexpr int kPathColumnWidth = 350;

// What a check hands back to the window when it ends.
struct CheckOutcome {
    std::vector<CheckProblem> problems;
    // Carried out of the job with the problems, because the CheckTool lives only inside the job's
    // work function.
    CheckSummary summary;
};

bool IsCheckedFile(const QByteArray& name) {
    // Case-insensitive match on names ending in ".mp" and one more character: "a.MP3" and "b.mpc"
    // pass, "c.mpeg" does not. It is static, so it is compiled once.
    static const QRegularExpression mask(QStringLiteral("\\.mp.$"), QRegularExpression::CaseInsensitiveOption);
    // The name is the file system's bytes; decodeName turns it into text for the match.
    return mask.match(QFile::decodeName(name)).hasMatch();
}

}  // namespace

CheckDialog::CheckDialog(const VolumeTable& volumes, Settings& settings, QWidget* parent)
    : QDialog(parent), picker_(new DriveFolderPicker(volumes, IsCheckedFile, settings.LastEditDir)),
      problems_(new QTreeWidget), check_(new QPushButton(kCaption)), summary_(new QLabel) {
    setWindowTitle(kCaption);
    resize(900, 560);  // the problem list shows both its columns
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    problems_->setColumnCount(2);
    problems_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Error")});
    problems_->setColumnWidth(0, kPathColumnWidth);
    problems_->setColumnWidth(1, 100);
    problems_->setRootIsDecorated(false);
    // A long path keeps both its ends; the column widens by dragging or to fit after a check.
    problems_->setTextElideMode(Qt::ElideMiddle);
    // Interactive sections without a stretched last one let the Name column grow past the view, so
    // the horizontal scroll bar can appear.
    problems_->header()->setSectionResizeMode(QHeaderView::Interactive);
    problems_->header()->setStretchLastSection(false);
    problems_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* close = new QPushButton(QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    summary_->setTextFormat(Qt::PlainText);
    buttons->addWidget(summary_);
    buttons->addStretch();
    for (QPushButton* button : {check_, close}) {
        button->setAutoDefault(false);  // Enter in the typed path lists that folder, nothing else
        buttons->addWidget(button);
    }
    auto* top = new QSplitter;
    top->setChildrenCollapsible(false);
    top->addWidget(picker_);
    top->addWidget(problems_);
    top->setStretchFactor(0, 1);
    top->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top, 1);
    layout->addLayout(buttons);
    connect(check_, &QPushButton::clicked, this, &CheckDialog::RunCheck);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Called after every button exists, so all of them get mnemonics.
    AddButtonMnemonics(*this);
}

void CheckDialog::RunCheck() {
    const QByteArray folder = picker_->Folder();
    // With no folder in use, for example a drive whose volume cannot be read, Check does nothing.
    if (folder.isEmpty()) return;
    const QString question = QStringLiteral(
                                 "Check the album folders in\n%1\nand below it? Their files get new ID3v1 tags "
                                 "and lose their ID3v2 tags, and a track list and a playlist are written into "
                                 "each album folder.")
                                 .arg(QFile::decodeName(folder));
    // Only a return of 1, the button captioned Check, goes on; Cancel or closing the question
    // stops here.
    if (ShowMessageWindow(question, kCaption, kCaption, QStringLiteral("Cancel"), {}, 2, kQuestionIcon) != 1) return;
    // Disabling the window keeps Check and Close from being used while the job runs.
    setEnabled(false);
    problems_->clear();
    summary_->clear();
    // The check runs off the window thread; each folder it enters reaches the caption in turn.
    BackgroundJob job;
    connect(&job, &BackgroundJob::StepReported, this,
            [this](const QString& folder) { setWindowTitle(kCaption + QStringLiteral(": ") + folder); });
    // Filled by the finish callback; it is read only after WaitForJob below.
    CheckOutcome outcome;
    job.Start(
        [folder](JobProgress& progress) {
            CheckTool tool;
            // Each folder the tool enters becomes a progress step, which the connection above
            // writes into the caption.
            tool.OnFolder = [&progress](const QByteArray& entered) { progress.Step(QFile::decodeName(entered)); };
            std::vector<CheckProblem> problems = tool.Check(folder);
            return CheckOutcome{std::move(problems), tool.Summary()};
        },
        [&outcome](CheckOutcome finished) { outcome = std::move(finished); });
    // job and outcome are locals, so this wait must return before outcome is read and before they
    // go out of scope.
    WaitForJob(job);
    for (const CheckProblem& problem : outcome.problems) {
        auto* row = new QTreeWidgetItem(problems_, {QFile::decodeName(problem.path), CheckProblemText(problem)});
        // The tooltip shows the whole path, which ElideMiddle may shorten in the cell.
        row->setToolTip(0, row->text(0));
    }
    problems_->resizeColumnToContents(0);
    // Fits the column to its contents but never below 350: short paths still get 350, long ones
    // keep the fitted width.
    problems_->setColumnWidth(0, std::max(kPathColumnWidth, problems_->columnWidth(0)));
    summary_->setText(CheckSummaryText(outcome.summary));
    setEnabled(true);
    // Puts back the caption that the progress steps changed.
    setWindowTitle(kCaption);
}

QString CheckDialog::Summary() const { return summary_->text(); }

}  // namespace velmora
