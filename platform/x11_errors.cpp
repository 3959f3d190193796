// The X error handler: BadWindow and BadDrawable mean the window is gone and
// are recorded; every other error goes to the handler that was there before.
#include "platform/x11_errors.h"

#include <X11/Xlib.h>

namespace platform {
namespace {

bool windowGone = false;
XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* event) {
  if (event->error_code == BadWindow || event->error_code == BadDrawable) {
    windowGone = true;
    return 0;
  }
  return previousHandler ? previousHandler(display, event) : 0;
}

}  // namespace

void watchX11Errors() {
  XErrorHandler previous = XSetErrorHandler(onXError);
  if (previous != onXError) previousHandler = previous;
}

bool x11WindowGone() { return windowGone; }

}  // namespace platform
