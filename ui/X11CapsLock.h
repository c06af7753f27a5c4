// The Caps Lock state for the platform seam: the X11 keyboard indicator when the program runs on X11,
// off elsewhere (Wayland, offscreen) and before the application object exists.
#pragma once

namespace hadr::ui {

bool X11CapsLockOn();

}  // namespace hadr::ui
