// A window that another client destroys (a window manager's kill, `xdotool
// windowclose`) ends the program with exit code 0, as closing it does.
// Without this, Xlib's default handler ends the process with code 1 on the
// next request that names the window, or the GL driver blocks for good.
#pragma once

struct SDL_Window;

namespace platform {

// For a window on an X11 display: a thread with its own connection waits
// for the window's DestroyNotify, and an error handler takes BadWindow and
// BadDrawable errors of the program's own requests; either ends the process
// at once (no Xlib call is allowed in the handler, and the main thread may
// be inside the driver). Other errors go to the handler that was there before.
void watchX11Window(SDL_Window* window);

}  // namespace platform
