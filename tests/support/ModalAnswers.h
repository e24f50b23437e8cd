#pragma once

// Answers the next modal window a test provokes, from inside its event loop.

#include "widgets/MessageWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <utility>

namespace velmora::test {

// What the answered message window showed.
struct SeenMessage {
    bool shown = false;
    QString caption;
    QString text;
    // Set to stop waiting for a message that did not come.
    bool withdrawn = false;
};

namespace detail {
template <class Window, class Act>
void ActWhenShown(Act act, int triesLeft) {
    QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window) {
            // Not up yet (a wait window may run the events first): look again a little later.
            if (triesLeft > 0) ActWhenShown<Window>(std::move(act), triesLeft - 1);
            return;
        }
        act(*window);
    });
}
}  // namespace detail

// Runs act(window) on the next modal window of class Window once it is shown, within 5 s.
template <class Window, class Act>
void WhenShown(Act act) {
    detail::ActWhenShown<Window>(std::move(act), 500);
}

namespace detail {
inline void Answer(const std::shared_ptr<SeenMessage>& seen, int button) {
    WhenShown<MessageWindow>([seen, button](MessageWindow& window) {
        if (seen->withdrawn) return;
        seen->shown = true;
        seen->caption = window.windowTitle();
        if (const auto* label = window.findChild<QLabel*>(QStringLiteral("messageText"))) seen->text = label->text();
        if (button == 0) {
            window.reject();
        } else {
            window.Button(button)->click();
        }
    });
}
}  // namespace detail

// Presses button 1..3 of the next message window (0: Escape) and records what it showed.
// A test that expects no message must not call it, or must withdraw it: the answer waits for the
// next one.
inline std::shared_ptr<SeenMessage> AnswerNextMessage(int button) {
    auto seen = std::make_shared<SeenMessage>();
    detail::Answer(seen, button);
    return seen;
}

// Presses button 1 (Yes) of the next message window, a question, then answers the message window
// after it as AnswerNextMessage does; what that second one showed.
inline std::shared_ptr<SeenMessage> AnswerAfterConfirming(int button) {
    auto seen = std::make_shared<SeenMessage>();
    WhenShown<MessageWindow>([seen, button](MessageWindow& question) {
        if (seen->withdrawn) return;
        detail::Answer(seen, button);
        question.Button(1)->click();
    });
    return seen;
}

}  // namespace velmora::test
