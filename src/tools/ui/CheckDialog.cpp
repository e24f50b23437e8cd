#include "tools/ui/CheckDialog.h"

#include "tools/CheckTool.h"
#include "tools/ui/DriveFolderPicker.h"

#include <QCoreApplication>
#include <QDir>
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

CheckDialog::CheckDialog(const VolumeTable& volumes, QWidget* parent)
    : QDialog(parent), picker_(new DriveFolderPicker(volumes, IsCheckedFile)), problems_(new QTreeWidget),
      check_(new QPushButton(kCaption)) {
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
    buttons->addWidget(check_);
    buttons->addWidget(close);
    auto* top = new QHBoxLayout;
    top->addWidget(picker_, 1);
    top->addWidget(problems_, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    connect(check_, &QPushButton::clicked, this, &CheckDialog::RunCheck);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    picker_->SetFolder(QFile::encodeName(QDir::homePath()));
}

void CheckDialog::RunCheck() {
    if (picker_->Folder().isEmpty()) return;
    setEnabled(false);
    problems_->clear();
    CheckTool tool;
    tool.OnFolder = [this](const QByteArray& folder) {
        setWindowTitle(kCaption + QStringLiteral(": ") + QFile::decodeName(folder));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    for (const CheckProblem& problem : tool.Check(picker_->Folder())) {
        new QTreeWidgetItem(problems_, {QFile::decodeName(problem.path), problem.kind});
    }
    setEnabled(true);
    setWindowTitle(kCaption);
}

}  // namespace velmora
