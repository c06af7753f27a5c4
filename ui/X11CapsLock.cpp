#include "ui/X11CapsLock.h"

#include <QGuiApplication>
// After Qt: X11's headers define macros (None, Bool, Status) that Qt's own names would collide with.
#include <X11/XKBlib.h>

namespace hadr::ui {

bool X11CapsLockOn() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success) return false;
    return (state & 1u) != 0;  // indicator 0 is Caps Lock
}

}  // namespace hadr::ui
