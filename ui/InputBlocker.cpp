/*
 * Drops user input aimed at a fixed set of windows through an application-wide event filter,
 * installed when the blocker is made and removed when it is destroyed. eventFilter finds the
 * top-level window of the watched object, either a widget's window() or the blocked widget whose
 * native handle is the watched QWindow, and swallows the event when that window is in the list.
 * The windows are held as QPointer, so one destroyed meanwhile is skipped.
 */
#include "ui/InputBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace hadr::ui {

InputBlocker::InputBlocker(const QList<QWidget*>& windows) {
    for (QWidget* window : windows) m_windows.append(window);
    qApp->installEventFilter(this);
}

InputBlocker::~InputBlocker() {
    qApp->removeEventFilter(this);
}

QList<QWidget*> InputBlocker::OtherWindows(const QWidget* except) {
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Hidden windows are left out, so only windows the user can reach are blocked.
        if (window != except && window->isVisible()) windows.append(window);
    }
    return windows;
}

bool InputBlocker::IsUserInput(int eventType) {
    switch (eventType) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
    if (!IsUserInput(event->type())) return false;
    QWidget* window = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
        window = widget->window();
    } else if (auto* handle = qobject_cast<QWindow*>(watched)) {
        // Events sent to a native window rather than to a widget are matched to a blocked widget
        // by its handle.
        for (const QPointer<QWidget>& blocked : m_windows) {
            if (blocked && blocked->windowHandle() == handle) window = blocked;
        }
    }
    if (window == nullptr) return false;
    for (const QPointer<QWidget>& blocked : m_windows) {
        if (blocked == window) {
            // Returning true stops delivery, so the window never sees the event.
            event->ignore();
            return true;
        }
    }
    return false;
}

}  // namespace hadr::ui
