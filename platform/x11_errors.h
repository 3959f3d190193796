// X errors of a window that another client destroyed (a window manager's
// kill, `xdotool windowclose`): Xlib's default handler would end the
// process with code 1 on the next request that names the window.
#pragma once

namespace platform {

// Installs the handler; call once the window exists on an X11 display. A
// BadWindow or BadDrawable error then ends the program at once with exit
// code 0, as closing the window does: the request that failed (often inside
// the GL driver's buffer swap) cannot be carried on with safely.
void watchX11Errors();

}  // namespace platform
