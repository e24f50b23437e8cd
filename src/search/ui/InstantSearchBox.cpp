/*
 * Turns an editable combo box into a search field. Its items are the search history, and a
 * checkable action in the line edit switches case matching. TextChanged is emitted on typing, on
 * picking a history entry and on toggling match case. A key filter on the line edit turns Escape,
 * Return and Enter, and Down while the popup is closed, into signals. Errors appear in a label
 * placed on the window just below the box, created on first use.
 */
#include "search/ui/InstantSearchBox.h"

#include "core/Messages.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace velmora {
namespace {

constexpr int kBoxWidth = 260;

QIcon MatchCaseIcon(const QFont& font) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont bold = font;
    bold.setBold(true);
    bold.setPixelSize(18);
    painter.setFont(bold);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Aa"));
    return QIcon(picture);
}

}  // namespace

InstantSearchBox::InstantSearchBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("instantSearchBox"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(kHistorySize);
    setFixedWidth(kBoxWidth);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lineEdit()->setClearButtonEnabled(true);
    lineEdit()->installEventFilter(this);
    // The icon is drawn once from the box's font at construction.
    matchCase_ = lineEdit()->addAction(MatchCaseIcon(font()), QLineEdit::TrailingPosition);
    matchCase_->setObjectName(QStringLiteral("instantSearchMatchCase"));
    matchCase_->setCheckable(true);
    // textEdited fires only on user edits, so the setText in Remember does not start a search.
    connect(lineEdit(), &QLineEdit::textEdited, this, &InstantSearchBox::TextChanged);
    connect(this, &QComboBox::textActivated, this, &InstantSearchBox::TextChanged);
    // Toggling match case re-sends the current text so that the search runs again with the new
    // setting.
    connect(matchCase_, &QAction::toggled, this, [this] { emit TextChanged(Text()); });
    Retranslate();
}

QString InstantSearchBox::Text() const { return lineEdit()->text(); }

bool InstantSearchBox::MatchCase() const { return matchCase_->isChecked(); }

void InstantSearchBox::Clear() {
    lineEdit()->clear();
    ShowError({});
}

void InstantSearchBox::Remember(const QString& text) {
    const QString entry = text.trimmed();
    if (entry.isEmpty()) return;
    const QString shown = Text();
    // The loop walks backwards so each removal leaves the unvisited indices unchanged. With
    // history "abc", "Foo" and entry "foo", "Foo" is removed and "foo" becomes the first item.
    for (int i = count() - 1; i >= 0; --i) {
        if (itemText(i).compare(entry, Qt::CaseInsensitive) == 0) removeItem(i);
    }
    insertItem(0, entry);
    while (count() > kHistorySize) removeItem(count() - 1);
    // Inserting and removing items can change the current item and thus the edit text. This
    // selects no item and puts the text shown before back in place.
    setCurrentIndex(-1);
    lineEdit()->setText(shown);
}

QStringList InstantSearchBox::History() const {
    QStringList entries;
    for (int i = 0; i < count(); ++i) entries.append(itemText(i));
    return entries;
}

void InstantSearchBox::ShowError(const QString& message) {
    if (message.isEmpty()) {
        if (error_) error_->hide();
        return;
    }
    if (!error_) {
        // The label is a child of the top-level window rather than of the box, so it can lie over
        // the widgets below the box.
        error_ = new QLabel(window());
        error_->setObjectName(QStringLiteral("instantSearchError"));
        // Messages are shown as plain text and never read as markup.
        error_->setTextFormat(Qt::PlainText);
        error_->setAutoFillBackground(true);
        error_->setForegroundRole(QPalette::ToolTipText);
        error_->setBackgroundRole(QPalette::ToolTipBase);
        error_->setFrameShape(QFrame::Box);
        error_->setMargin(3);
    }
    error_->setText(message);
    PlaceError();
    error_->show();
    error_->raise();
}

// Empty when no error was ever shown or the label is hidden.
QString InstantSearchBox::ErrorText() const { return error_ && !error_->isHidden() ? error_->text() : QString(); }

void InstantSearchBox::Retranslate() {
    lineEdit()->setPlaceholderText(MessageText(Msg::Search) + QStringLiteral(" (Ctrl+K)"));
    matchCase_->setText(MessageText(Msg::MatchCase));
    matchCase_->setToolTip(MessageText(Msg::MatchCase));
}

void InstantSearchBox::PlaceError() {
    error_->adjustSize();
    // The box's bottom-left corner, in window coordinates.
    const QPoint below = mapTo(window(), QPoint(0, height()));
    error_->move(below);
}

bool InstantSearchBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            // Escape, Return and Enter are consumed, so the combo box never sees them.
            case Qt::Key_Escape: emit Escaped(); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter: emit Accepted(); return true;
            case Qt::Key_Down:
                // With the popup open, Down falls through so the combo box moves through the
                // history.
                if (!view()->isVisible()) {
                    emit DownPressed();
                    return true;
                }
                break;
            default: break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace velmora
