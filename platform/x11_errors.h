// X errors of a window that another client destroyed (a window manager's
// kill, `xdotool windowclose`): Xlib's default handler would end the
// process with code 1 on the next request that names the window.
#pragma once

namespace platform {

// Installs the handler; call once the window exists on an X11 display.
void watchX11Errors();

// True once a request failed because the window or its drawable is gone.
bool x11WindowGone();

}  // namespace platform
