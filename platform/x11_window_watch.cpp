// The watch thread and the X error handler behind watchX11Window. Both end
// the process directly: the temporary output files go first, then stdio is
// flushed; the display mode is left to the system.
#include "platform/x11_window_watch.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "platform/output_file.h"

namespace platform {
namespace {

XErrorHandler previousHandler = nullptr;

[[noreturn]] void endAsClosed() {
  discardPendingOutputs();
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(0);
}

int onXError(Display* display, XErrorEvent* event) {
  if (event->error_code == BadWindow || event->error_code == BadDrawable) endAsClosed();
  return previousHandler ? previousHandler(display, event) : 0;
}

}  // namespace

void watchX11Window(SDL_Window* window, bool escapeEnds) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XErrorHandler previous = XSetErrorHandler(onXError);
  if (previous != onXError) previousHandler = previous;
  // The watch has a connection of its own, used by its thread alone.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  const Window watched = info.info.x11.window;
  // Key presses go to every client that selects them, SDL's connection too.
  XSelectInput(display, watched, StructureNotifyMask | (escapeEnds ? KeyPressMask : 0));
  XFlush(display);
  std::thread([display, watched] {
    for (XEvent event;;) {
      XNextEvent(display, &event);
      if (event.type == DestroyNotify && event.xdestroywindow.window == watched) endAsClosed();
      if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape) endAsClosed();
    }
  }).detach();
}

}  // namespace platform
