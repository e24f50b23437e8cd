#include "widgets/ButtonMnemonics.h"

#include "browser/MenuMnemonics.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <map>

namespace velmora {
namespace {

// The page of a stack (a tab page) the widget stands on, or none.
QWidget* PageOf(const QWidget& widget, const QWidget& window) {
    for (QWidget* child = widget.parentWidget(); child && child != &window; child = child->parentWidget()) {
        if (qobject_cast<QStackedWidget*>(child->parentWidget())) return child;
    }
    return nullptr;
}

void SetCaptions(const QList<QAbstractButton*>& buttons, const QStringList& captions, qsizetype first) {
    for (qsizetype i = 0; i < buttons.size(); ++i) buttons[i]->setText(captions[first + i]);
}

}  // namespace

void AddButtonMnemonics(QWidget& window) {
    QList<QAbstractButton*> buttons;
    for (QPushButton* button : window.findChildren<QPushButton*>()) buttons.append(button);
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) buttons.append(button);
    }
    // Only one page of a stack shows at a time: its buttons need keys of their own only beside the
    // buttons outside the stack, which keep theirs whatever page shows.
    QList<QAbstractButton*> outside;
    std::map<QWidget*, QList<QAbstractButton*>> pages;
    for (QAbstractButton* button : buttons) {
        if (QWidget* page = PageOf(*button, window)) {
            pages[page].append(button);
        } else {
            outside.append(button);
        }
    }
    QStringList outsideCaptions;
    for (const QAbstractButton* button : outside) outsideCaptions << button->text();
    SetCaptions(outside, WithMnemonics(outsideCaptions), 0);
    for (const auto& [page, onPage] : pages) {
        QStringList captions = outsideCaptions;
        for (const QAbstractButton* button : onPage) captions << button->text();
        SetCaptions(onPage, WithMnemonics(captions), outsideCaptions.size());
    }
}

}  // namespace velmora
