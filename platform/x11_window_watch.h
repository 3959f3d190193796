// A window that another client destroys (a window manager's kill, `xdotool
// windowclose`) ends the program with exit code 0, as closing it does; so
// does Escape in a window, whatever the main thread is doing.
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
// With `escapeEnds` (a window, which has no display mode to restore) the
// thread also ends the process on Escape, so that the key answers at once
// even while the main thread waits inside the driver (a shader compile of
// the start-up).
void watchX11Window(SDL_Window* window, bool escapeEnds);

}  // namespace platform
