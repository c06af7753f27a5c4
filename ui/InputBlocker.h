// Keeps the user's input away from some windows for a scope. While it lives, the mouse clicks, keys,
// wheel turns, touches, shortcuts, context menus and close requests addressed to those windows (or to
// any widget in them) are dropped; painting, timers and everything else go on.
//
// Long maintenance lets window events run while it works (a progress call repaints the window); the
// blocker keeps the user from starting another command, or closing the window, in the middle of it.
// Windows opened meanwhile (a message box) are not blocked.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace hadr::ui {

class InputBlocker : public QObject {
public:
    explicit InputBlocker(const QList<QWidget*>& windows);
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

    // The program's visible top-level windows other than `except`.
    static QList<QWidget*> OtherWindows(const QWidget* except);

    // Whether an event of this type is input that the blocker drops.
    static bool IsUserInput(int eventType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QWidget>> m_windows;
};

}  // namespace hadr::ui
