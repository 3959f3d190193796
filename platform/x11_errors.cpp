// The X error handler: BadWindow and BadDrawable mean the window is gone;
// every other error goes to the handler that was there before. Inside the
// handler no Xlib call may be made, so the display mode is left to the
// system and the process ends directly.
#include "platform/x11_errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

#include "platform/output_file.h"

namespace platform {
namespace {

XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* event) {
  if (event->error_code == BadWindow || event->error_code == BadDrawable) {
    discardPendingOutputs();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
  }
  return previousHandler ? previousHandler(display, event) : 0;
}

}  // namespace

void watchX11Errors() {
  XErrorHandler previous = XSetErrorHandler(onXError);
  if (previous != onXError) previousHandler = previous;
}

}  // namespace platform
