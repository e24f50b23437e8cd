#pragma once

// What a keyboard user reaches in a window: the widgets Tab visits, and the accelerators of its
// buttons.

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QTest>

#include <QSet>

namespace velmora::test {

// The widgets that hold the focus after each of `presses` Tab presses, starting from the focus now.
inline QList<QWidget*> TabStops(int presses) {
    QList<QWidget*> stops;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.append(QApplication::focusWidget());
    }
    return stops;
}

// The buttons the window shows (push buttons, check boxes, radio buttons; of a tabbed window the
// current page's) that have no accelerator, or one that another shown button has too; empty when
// every button has its own.
inline QStringList ButtonsWithoutOwnMnemonic(const QWidget& window) {
    QStringList faulty;
    QSet<QString> seen;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || button->inherits("QToolButton") || !button->isVisibleTo(&window)) continue;
        const QString key = QKeySequence::mnemonic(button->text()).toString();
        if (key.isEmpty() || seen.contains(key)) faulty << button->text();
        seen.insert(key);
    }
    return faulty;
}

}  // namespace velmora::test
