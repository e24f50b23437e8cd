#pragma once

// Answers the next modal window a test provokes, from inside its event loop.

#include "app/MessageWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace velmora::test {

// What the answered message window showed.
struct SeenMessage {
    bool shown = false;
    QString caption;
    QString text;
};

namespace detail {
inline void AnswerWhenShown(std::shared_ptr<SeenMessage> seen, int button, int triesLeft) {
    QTimer::singleShot(10, [seen, button, triesLeft] {
        auto* window = qobject_cast<MessageWindow*>(QApplication::activeModalWidget());
        if (!window) {
            // Not up yet (a wait window may run the events first): look again a little later.
            if (triesLeft > 0) AnswerWhenShown(seen, button, triesLeft - 1);
            return;
        }
        seen->shown = true;
        seen->caption = window->windowTitle();
        if (const auto* label = window->findChild<QLabel*>(QStringLiteral("messageText"))) seen->text = label->text();
        if (button == 0) {
            window->reject();
        } else {
            window->Button(button)->click();
        }
    });
}
}  // namespace detail

// Presses button 1..3 of the next message window (0: Escape) and records what it showed.
// A test that expects no message must not call it: the answer waits for the next one.
inline std::shared_ptr<SeenMessage> AnswerNextMessage(int button) {
    auto seen = std::make_shared<SeenMessage>();
    detail::AnswerWhenShown(seen, button, 500);
    return seen;
}

}  // namespace velmora::test
