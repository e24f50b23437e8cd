/*
 * Builds and runs the program's modal message dialog. The constructor puts an optional standard
 * icon beside a wrapped, plain, selectable text, then a centred row of one to three buttons. Each
 * button's click ends the dialog with its 1-based number, which ShowMessageWindow returns from
 * exec. Button maps those numbers back to the widgets and also picks the default button. The error
 * and information helpers call ShowMessageWindow with a single Ok button.
 */
#include "widgets/MessageWindow.h"

#include "browser/TextWrap.h"
#include "core/Messages.h"
#include "widgets/AppIcons.h"
#include "widgets/ButtonMnemonics.h"
#include "widgets/OwnerWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velmora {
namespace {

// The room Qt's own message box leaves between its icon and its text, beside the layout's
// spacing; the window's margins are the style's, as in every standard dialog.
inline constexpr int kIconTextGap = 9;

// Returns a null icon for kNoIcon and for any unknown kind, which makes the constructor leave out
// the icon label and its gap.
QIcon IconOfKind(int iconKind, const QStyle* style) {
    switch (iconKind) {
        case kQuestionIcon:
            return style->standardIcon(QStyle::SP_MessageBoxQuestion);
        case kErrorIcon:
            return style->standardIcon(QStyle::SP_MessageBoxCritical);
        case kInformationIcon:
            return style->standardIcon(QStyle::SP_MessageBoxInformation);
        case kWarningIcon:
            return style->standardIcon(QStyle::SP_MessageBoxWarning);
        default:
            return {};
    }
}

}  // namespace

// A title and a close box only: a window manager such as Openbox would otherwise offer to minimise
// and maximise a message.
MessageWindow::MessageWindow(const QString& text, const QString& caption, const QString& first,
                             const QString& second, const QString& third, int focusedButton, int iconKind,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(caption);
    setWindowIcon(LoadIcon(AppIcon::Program));

    auto* panel = new QHBoxLayout;
    const QIcon icon = IconOfKind(iconKind, style());
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(this);
        const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(icon.pixmap(extent, extent));
        panel->addWidget(iconLabel, 0, Qt::AlignVCenter);
        panel->addSpacing(kIconTextGap);
    }
    auto* textLabel = new QLabel(this);
    textLabel->setObjectName(QStringLiteral("messageText"));
    // Plain text, so a message containing angle brackets shows as typed and is never read as rich
    // text.
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setText(WrapText(text, kMessageWrapColumns));
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel->addWidget(textLabel, 1, Qt::AlignVCenter);

    // The last non-empty caption sets the count. With first, an empty second and a third, three
    // buttons appear, and the middle one has no caption.
    buttonCount_ = !third.isEmpty() ? 3 : !second.isEmpty() ? 2 : 1;
    const std::array<QString, 3> captions{first, second, third};
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (int i = 0; i < buttonCount_; ++i) {
        auto* button = new QPushButton(captions[size_t(i)], this);
        button->setAutoDefault(true);
        // i is captured by value, so button 0 ends the dialog with 1 and button 2 with 3. Escape
        // and the close box still end it with 0 through reject.
        connect(button, &QPushButton::clicked, this, [this, i] { done(i + 1); });
        buttonRow->addWidget(button);
        buttons_[size_t(i)] = button;
    }
    buttonRow->addStretch();

    // Example: focusedButton 3 with two buttons shown gets nullptr from Button, so the first
    // button becomes the default and takes the focus.
    QPushButton* focused = Button(focusedButton) ? Button(focusedButton) : buttons_[0];
    focused->setDefault(true);
    focused->setFocus();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addLayout(buttonRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    AddButtonMnemonics(*this);
}

QPushButton* MessageWindow::Button(int number) const {
    return number >= 1 && number <= buttonCount_ ? buttons_[size_t(number - 1)] : nullptr;
}

int ShowMessageWindow(const QString& text, const QString& caption, const QString& first,
                      const QString& second, const QString& third, int focusedButton, int iconKind) {
    // OwnerWindow may return nullptr, in which case the dialog has no parent and opens as a
    // top-level window.
    MessageWindow window(text, caption, first, second, third, focusedButton, iconKind, OwnerWindow());
    return window.exec();  // done(1..3), or Rejected (0) for Escape and the close box
}

void ShowErrorMessage(const QString& text) {
    ShowMessageWindow(text, MessageText(Msg::Error), MessageText(Msg::Ok), {}, {}, 1, kErrorIcon);
}

void ShowInformationMessage(const QString& text) {
    ShowMessageWindow(text, MessageText(Msg::Information), MessageText(Msg::Ok), {}, {}, 1, kInformationIcon);
}

}  // namespace velmora
