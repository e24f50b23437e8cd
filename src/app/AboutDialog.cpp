/*
 * Builds the modal About box: the program icon, the product name in a larger bold font, the
 * version with its release date, the terms line, and a form with a mail link and a homepage link,
 * closed by a single OK button. Each link is a rich-text label whose activation hands its URL to
 * the desktop's default handler. The fixed size constraint keeps the dialog at the size of its
 * contents, and ShowAboutDialog runs it modally as a stack object.
 */
#include "app/AboutDialog.h"

#include "core/Messages.h"
#include "core/ProgramLinks.h"
#include "widgets/AppIcons.h"
#include "widgets/ButtonMnemonics.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {
namespace {

// Both the encoded URL and the shown text are HTML-escaped before they go into the anchor, so a
// "<" or "&" in either cannot break the markup. The URL is captured by value, so the label keeps
// working after the caller's QUrl is gone. The label is the connection's context, so the
// connection ends when the label is destroyed. The click opens the captured URL, not the href
// text.
QLabel* LinkLabel(const QString& shown, const QUrl& target, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(), shown.toHtmlEscaped()));
    label->setCursor(Qt::PointingHandCursor);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [target] { QDesktopServices::openUrl(target); });
    return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(MessageText(Msg::About));
    // No "?" help button in the title bar, because the dialog offers no context help.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(LoadIcon(AppIcon::Program).pixmap(64, 64));
    auto* name = new QLabel(QLatin1String(kProductName), this);
    QFont nameFont = name->font();
    // 1.8 times the label's own point size: a 9-point default font gives a 16.2-point name.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.8);
    nameFont.setBold(true);
    name->setFont(nameFont);
    auto* version = new QLabel(QStringLiteral("Version ") + ProgramVersion() + QStringLiteral(",  ") +
                                   ProgramReleaseDate(),
                               this);
    auto* terms = new QLabel(
        QStringLiteral("Free software under the MIT license (see License in the ? menu). Made by the Velmora developers."), this);
    terms->setWordWrap(true);

    auto* links = new QFormLayout;
    links->addRow(QStringLiteral("E-mail:"), LinkLabel(FeedbackAddress(), FeedbackMailUrl(), this));
    links->addRow(QStringLiteral("Homepage:"), LinkLabel(HomepageUrl().toString(), HomepageUrl(), this));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(MessageText(Msg::Ok), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addWidget(terms);
    text->addLayout(links);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The dialog takes its layout's size hint and cannot be resized, so the word-wrapped terms
    // wrap at the width the layout chooses.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Called last, once the OK button is in the dialog, so that button is among the ones it
    // processes.
    AddButtonMnemonics(*this);
}

// exec blocks until the dialog closes; the stack object, and its child widgets with it, are
// destroyed on return.
void ShowAboutDialog(QWidget* parent) {
    AboutDialog dialog(parent);
    dialog.exec();
}

}  // namespace velmora
